#pragma once

#include <cstdint>

// The signal objects' inner loops over runs of samples, compiled once per
// instruction set. The objects keep their state; a kernel gets a plain view
// of it and does, lane by lane, exactly the arithmetic of the per-sample code.

struct TankDamping;

// A run of samples of one tank, all sixteen lines sharing one write position.
// No read of the run may touch a slot that the run writes before that read;
// readTankLines reports a run where that could happen, and the tank then
// takes its per-sample path for it.
struct TankRun
{
    static constexpr int numLines = 16;

    float* lineData[numLines];
    const float* baseTimes;
    std::int32_t length;
    std::int32_t maxSamples;
    float sampleRate;
    std::int32_t writeIndex;

    // Per-sample inputs, from the run's first sample on.
    const float* in;
    const float* size;
    const float* feedback;
    const float* lfo[4];
    const float* offset;
    float* out;
    int n;

    // Line reads: entry k * stride + 1 + r is line k's read at sample r, and
    // k * stride holds its read of the sample before the run.
    float* lineReads;
    int stride;
    // What mixTankLines wrote to each line for the run's last sample, handed
    // over in registers: read back from the lines it would wait for the stores.
    float* lastWritten;
    // When given (steady coefficients, n a multiple of the kernel width), the
    // reads are damped into its outputs as they are made; the outputs may be
    // the reads themselves.
    const TankDamping* damping;
};

// The damping filters of a run's feedback inputs, sample by sample. A sample
// whose damping is 0 passes its inputs and leaves the filter states alone.
struct TankDamping
{
    static constexpr int numLines = TankRun::numLines;

    // Entry k * stride + r: line k's input of sample r, and its damped value.
    const float* inputs;
    float* outputs;
    int stride;
    int n;
    const float* damping;
    // Per sample, as the cached coefficients stand at that sample.
    const float* highpassCoefficients;
    const float* lowpassCoefficients;
    float* highpassState;
    float* lowpassState;
    // Every sample has the same damping, not 0: only the first coefficients are given.
    bool steady;
};

// One diffuser stage over a block; the kernel advances writeIndex and lastOut.
struct AllpassRun
{
    float* data;
    std::int32_t length;
    std::int32_t maxSamples;
    float sampleRate;
    std::int32_t writeIndex;
    float lastOut;
    const float* in;
    const float* delaySeconds;
    float g;
    float* out;
    // delaySeconds has the same value at every sample given to the kernel.
    bool delayHeld;
};

// One or two chains of up to eight diffuser stages, all of one shape at one
// write position: stage k of chain c is entry c * numStages + k. A chain's
// first stage reads its in and its last one writes its out (the stages
// between keep their output to themselves); stage k of every chain delays by
// delaySeconds[k], and all have gain g. The kernel advances writeIndex and
// lastOut.
struct AllpassChains
{
    static constexpr int maxChains = 2;
    static constexpr int maxStages = 8;

    int numChains;
    int numStages;
    float* data[maxChains * maxStages];
    float lastOut[maxChains * maxStages];
    const float* in[maxChains];
    float* out[maxChains];
    const float* delaySeconds[maxStages];
    std::int32_t length;
    std::int32_t maxSamples;
    float sampleRate;
    std::int32_t writeIndex;
    float g;
    // Each delaySeconds[k] has one value for all the samples given to the kernel.
    bool delaysHeld;
};

struct KernelTable
{
    const char* name;
    // Lane width of the widest vectors; runs work best in multiples of it.
    int width;

    // Fills lineReads (and damps them, if the run says so) and writes the tank
    // output; false if the run must be done sample by sample, with no filter
    // state changed.
    bool (*readTankLines) (const TankRun& run);
    // Mixes the run's feedback inputs (stride as lineReads, entry k * stride + r
    // for sample r) and writes the lines.
    void (*mixTankLines) (const TankRun& run, const float* feedbackInputs);
    void (*dampTankLines) (const TankDamping& run);
    // Runs samples [begin, end) of a stage as far as that is safe; returns where it stopped.
    int (*runAllpass) (AllpassRun& run, int begin, int end);
    // Runs samples [begin, end) of the chains as far as that is safe; returns where it stopped.
    int (*runAllpassChains) (AllpassChains& chains, int begin, int end);
    // The oscillator's table read for each phase (before its advance), in place
    // allowed; with depth, each value times (depth * depthScale).
    void (*readSineTable) (const float* sine, float indexScale, const float* phases, float phaseOffset, const float* depth,
                           float depthScale, float* out, int n);
    // The pre-delay taps' crossfade weights for their phases.
    void (*weighTaps) (const float* phases, float* weights, int n);
    // The diffuser's stage delay times: baseTimes[k] * (size * 11 + 1).
    void (*fillStageTimes) (const float* baseTimes, int numStages, const float* size, float* const* times, int n);
};

enum class KernelSet
{
    baseline,
    avx2,
    avx512
};

// The table in use: the widest set that the processor and the system support.
const KernelTable& kernels();
KernelSet bestKernelSet();

// For tests: switch the table; returns false (and changes nothing) when unsupported.
bool selectKernels (KernelSet set);
bool kernelsSupported (KernelSet set);
