#include "FdnTank.h"

#include "Kernels.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace
{
// The first sixteen primes in milliseconds.
constexpr float lineBaseTimes[FdnTank::numLines] = { 0.002f, 0.003f, 0.005f, 0.007f, 0.011f, 0.013f, 0.017f, 0.019f,
                                                     0.023f, 0.029f, 0.031f, 0.037f, 0.041f, 0.043f, 0.047f, 0.053f };
constexpr float inputGain = 0.185f;
} // namespace

void hadamardTransform16 (float* x)
{
    for (int half = 1; half < FdnTank::numLines; half *= 2)
        for (int start = 0; start < FdnTank::numLines; start += 2 * half)
            for (int j = start; j < start + half; ++j)
            {
                const float a = x[j];
                const float b = x[j + half];
                x[j] = a + b;
                x[j + half] = a - b;
            }
}

bool FdnTank::isPrepared() const
{
    return std::all_of (std::begin (lines), std::end (lines), [] (const DelayBuffer& line) { return line.isPrepared(); });
}

void FdnTank::prepare (float sampleRate)
{
    for (int k = 0; k < numLines; ++k)
        lines[k].prepare (sampleRate, cacheSetOffset (k));

    // The shortest line is 5 ms (2 ms x 3 less the 1 ms width offset).
    runLength = std::clamp (static_cast<int> (sampleRate * 0.004f) / 8 * 8, 8, maxRunLength);

    lowpassFactor = static_cast<float> (6.283185307179586 / static_cast<double> (sampleRate));
    highpassFactor = lowpassFactor;
    // NaN differs from every damping value, so the next non-zero damping
    // recomputes both coefficients with the new factors.
    lastDamping = std::numeric_limits<float>::quiet_NaN();
    reset();
}

void FdnTank::reset()
{
    for (auto& line : lines)
        line.reset();
    std::fill (std::begin (lowpassState), std::end (lowpassState), 0.0f);
    std::fill (std::begin (highpassState), std::end (highpassState), 0.0f);
    std::fill (std::begin (feedbackInputs), std::end (feedbackInputs), 0.0f);
}

void FdnTank::updateDampingCoefficients (float d)
{
    lastDamping = d;
    const float m = std::max (d, 0.0f);
    highpassCoefficient = 1.0f - std::exp (-(m * 1980.0f * m + 20.0f) * highpassFactor);
    const float u = std::min (d + 1.0f, 1.0f);
    lowpassCoefficient = 1.0f - std::exp (-(u * 19980.0f * u + 20.0f) * lowpassFactor);
}

void FdnTank::dampFeedbackInputs()
{
    for (int k = 0; k < numLines; ++k)
    {
        const float x = feedbackInputs[k];
        highpassState[k] += (x - highpassState[k]) * highpassCoefficient;
        lowpassState[k] += ((x - highpassState[k]) - lowpassState[k]) * lowpassCoefficient;
        feedbackInputs[k] = lowpassState[k];
    }
}

bool FdnTank::linesMoveTogether() const
{
    const DelayBuffer& first = lines[0];
    return std::all_of (std::begin (lines), std::end (lines), [&first] (const DelayBuffer& line)
    {
        return line.data != nullptr && line.length == first.length && line.writeIndex == first.writeIndex
               && line.maxSamples == first.maxSamples && line.sampleRate == first.sampleRate;
    });
}

void FdnTank::setLineTimes (float size, float offset)
{
    const float s = size * 10.0f + 3.0f;
    for (int k = 0; k < numLines; ++k)
        lineTimes[k] = (k % 2 == 0) ? lineBaseTimes[k] * s - offset : lineBaseTimes[k] * s + offset;
}

void FdnTank::processSamples (const Signals& x, int begin, int end)
{
    for (int i = begin; i < end; ++i)
    {
        const float input = x.in[i];

        setLineTimes (x.size[i], x.offset[i]);

        // Exactly 0 bypasses the filters and freezes their states.
        const float d = x.damping[i];
        if (d != 0.0f)
        {
            if (d != lastDamping)
                updateDampingCoefficients (d);
            dampFeedbackInputs();
        }

        std::copy (std::begin (feedbackInputs), std::end (feedbackInputs), mixed);
        hadamardTransform16 (mixed);
        for (int k = 0; k < numLines; ++k)
            mixed[k] = x.feedback[i] * mixed[k] + inputGain * input;

        // Lines 1 to 4 carry the four modulation signals.
        const float modulation[5] = { 0.0f, x.lfo[0][i], x.lfo[1][i], x.lfo[2][i], x.lfo[3][i] };
        for (int k = 0; k < numLines; ++k)
        {
            const float t = (k >= 1 && k <= 4) ? lineTimes[k] + modulation[k] : lineTimes[k];
            lineOutputs[k] = lines[k].processSample (mixed[k], t);
        }

        float sum = lineOutputs[0];
        for (int k = 1; k < numLines; ++k)
            sum += lineOutputs[k];

        std::copy (std::begin (lineOutputs), std::end (lineOutputs), feedbackInputs);
        x.out[i] = sum;
    }
}

// How a run's damping goes: not at all, with one pair of coefficients, or
// with coefficients that may change from sample to sample.
FdnTank::RunDamping FdnTank::runDamping (const float* damping, int count) const
{
    // No early exit: the comparisons go lane by lane.
    const float first = damping[0];
    int changes = 0, damps = 0;
    for (int r = 0; r < count; ++r)
    {
        changes |= damping[r] != first;
        damps |= damping[r] != 0.0f;
    }
    if (changes == 0)
        return first == 0.0f ? RunDamping::none : RunDamping::steady;
    return damps != 0 ? RunDamping::varying : RunDamping::none;
}

// The coefficients depend on the damping alone, so they are known before the
// filters run: per sample, or only the first for a steady run.
void FdnTank::fillRunCoefficients (const float* damping, int distinct, float* highpass, float* lowpass)
{
    for (int r = 0; r < distinct; ++r)
    {
        const float d = damping[r];
        if (d != 0.0f && d != lastDamping)
            updateDampingCoefficients (d);
        highpass[r] = highpassCoefficient;
        lowpass[r] = lowpassCoefficient;
    }
}

// Reads of the whole run, then damping, mixing and writes; false (with the
// state untouched) when a read could depend on a write of the same run.
bool FdnTank::processRun (const Signals& x, int start, int count)
{
    const DelayBuffer& first = lines[0];
    TankRun run;
    for (int k = 0; k < numLines; ++k)
        run.lineData[k] = lines[k].data;
    run.baseTimes = lineBaseTimes;
    run.length = first.length;
    run.maxSamples = first.maxSamples;
    run.sampleRate = first.sampleRate;
    run.writeIndex = first.writeIndex;
    run.in = x.in + start;
    run.size = x.size + start;
    run.feedback = x.feedback + start;
    for (int j = 0; j < 4; ++j)
        run.lfo[j] = x.lfo[j] + start;
    run.offset = x.offset + start;
    run.out = x.out + start;
    run.n = count;
    run.lineReads = runReads;
    run.stride = runStride;
    run.lastWritten = mixed;

    for (int k = 0; k < numLines; ++k)
        runReads[k * runStride] = feedbackInputs[k];

    // On the stack: the memory of an instance stays as it was.
    float highpassCoefficients[maxRunLength], lowpassCoefficients[maxRunLength];
    const float* damping = x.damping + start;
    const RunDamping kind = runDamping (damping, count);
    const bool steady = kind == RunDamping::steady;
    if (kind != RunDamping::none)
        fillRunCoefficients (damping, steady ? 1 : count, highpassCoefficients, lowpassCoefficients);
    // A steady run is damped by the read kernel, between its reads, in place:
    // once damped, a read is needed no more.
    const KernelTable& kernel = kernels();
    const bool dampedWithReads = steady && count % kernel.width == 0;
    float* const feedback = dampedWithReads ? runReads : runFeedback;
    const TankDamping dampingRun { runReads, feedback, runStride, count, damping, highpassCoefficients,
                                   lowpassCoefficients, highpassState, lowpassState, steady };
    run.damping = dampedWithReads ? &dampingRun : nullptr;
    if (! kernel.readTankLines (run))
        return false;

    if (kind != RunDamping::none && ! dampedWithReads)
        kernel.dampTankLines (dampingRun);
    kernel.mixTankLines (run, kind == RunDamping::none ? runReads : feedback);

    const std::int32_t last = run.writeIndex + count - 1;
    const std::int32_t next = last + 1 == run.length ? 0 : last + 1;
    for (int k = 0; k < numLines; ++k)
    {
        lineOutputs[k] = runReads[k * runStride + count];
        feedbackInputs[k] = lineOutputs[k];
        lines[k].writeIndex = next;
    }
    setLineTimes (x.size[start + count - 1], x.offset[start + count - 1]);
    return true;
}

void FdnTank::process (const float* in, const float* size, const float* feedback,
                       const float* lfo0, const float* lfo1, const float* lfo2, const float* lfo3,
                       const float* damping, const float* offset, float* out, int n)
{
    const Signals x { in, size, feedback, { lfo0, lfo1, lfo2, lfo3 }, damping, offset, out };

    if (! linesMoveTogether())
    {
        processSamples (x, 0, n);
        return;
    }

    for (int start = 0; start < n;)
    {
        const int count = std::min ({ runLength, n - start, lines[0].length - lines[0].writeIndex });
        if (! processRun (x, start, count))
            processSamples (x, start, start + count);
        start += count;
    }
}
