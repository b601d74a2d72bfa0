/*
 * Turns per-sample control curves into stereo reverb. For each block, process scales decay into
 * feedback and width into opposite left and right offsets, runs the four oscillators into shared
 * buffers, then feeds these to the left tank and, with two channels, to the right one. The scratch
 * arrays belong to the engine and exist all together or not at all, so process does nothing until
 * prepare has obtained them.
 */
#include "ReverbEngine.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr float feedbackScale = 0.25f;
constexpr float widthOffsetSeconds = 0.001f;
constexpr float depthScaleSeconds = 0.002f;
// Added when the table is read, not to the accumulators, so the oscillators can share one phase
// and still differ.
constexpr float lfoPhaseOffsets[ReverbEngine::numLfos] = { 0.0f, 0.2f, 0.4f, 0.6f };

float* obtainArray (std::int32_t size)
{
    return static_cast<float*> (std::malloc (static_cast<std::size_t> (size) * sizeof (float)));
}
} // namespace

ReverbEngine::~ReverbEngine()
{
    releaseArrays();
}

void ReverbEngine::releaseArrays()
{
    auto release = [] (float*& array)
    {
        std::free (array);
        array = nullptr;
    };
    release (feedbackBuffer);
    for (auto& buffer : lfoBuffers)
        release (buffer);
    release (offsetLeftBuffer);
    release (offsetRightBuffer);
}

bool ReverbEngine::hasArrays() const
{
    return feedbackBuffer != nullptr && lfoBuffers[0] != nullptr && lfoBuffers[1] != nullptr && lfoBuffers[2] != nullptr
           && lfoBuffers[3] != nullptr && offsetLeftBuffer != nullptr && offsetRightBuffer != nullptr;
}

bool ReverbEngine::isPrepared() const
{
    return hasArrays() && leftTank.isPrepared() && rightTank.isPrepared();
}

void ReverbEngine::prepare (float sampleRate, int newMaxBlockSize)
{
    // A size of zero or less keeps the previous one, 16384 at first.
    if (newMaxBlockSize > 0)
        maxBlockSize = newMaxBlockSize;

    leftTank.prepare (sampleRate);
    rightTank.prepare (sampleRate);
    for (auto& lfo : lfos)
        lfo.prepare (sampleRate);

    releaseArrays();
    feedbackBuffer = obtainArray (maxBlockSize);
    for (auto& buffer : lfoBuffers)
        buffer = obtainArray (maxBlockSize);
    offsetLeftBuffer = obtainArray (maxBlockSize);
    offsetRightBuffer = obtainArray (maxBlockSize);

    // Missing any one of them, process must not run at all.
    if (! hasArrays())
        releaseArrays();
}

// Oscillators with the same phase and increment advance identically, so
// their common phase is computed once and read at each one's offset; the
// depth scaling goes with the read.
void ReverbEngine::runOscillators (const float* frequency, const float* depth, int n)
{
    // Compares bits rather than values, so 0 and -0 count as different and only truly identical
    // oscillators share a phase.
    const auto sameBits = [] (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; };
    bool inStep = true;
    for (int j = 1; j < numLfos; ++j)
        inStep = inStep && sameBits (lfos[j].phase, lfos[0].phase) && sameBits (lfos[j].phaseIncrement, lfos[0].phaseIncrement);

    if (! inStep)
    {
        for (int j = 0; j < numLfos; ++j)
        {
            lfos[j].process (frequency, lfoPhaseOffsets[j], lfoBuffers[j], n);
            for (int i = 0; i < n; ++i)
                lfoBuffers[j][i] = (depth[i] * depthScaleSeconds) * lfoBuffers[j][i];
        }
        return;
    }

    // The last buffer doubles as the phase store, so the read loop below must take that oscillator
    // last: its output overwrites the phases the others need.
    float* phases = lfoBuffers[numLfos - 1];
    lfos[0].advancePhase (frequency, phases, n);
    // Keeps the accumulators identical, so that the next block can share the phase too.
    for (int j = 1; j < numLfos; ++j)
        lfos[j].phase = lfos[0].phase;
    // The last oscillator reads its own output array in place.
    for (int j = 0; j < numLfos; ++j)
        lfos[j].readTableScaled (phases, lfoPhaseOffsets[j], depth, depthScaleSeconds, lfoBuffers[j], n);
}

void ReverbEngine::reset()
{
    leftTank.reset();
    rightTank.reset();
}

void ReverbEngine::process (const float* inL, const float* inR, const float* size, const float* width, const float* decay,
                            const float* frequency, const float* depth, const float* damping, float* outL, float* outR, int n)
{
    // Testing one array is enough, because prepare releases them all if one is missing. On this
    // return the outputs stay unwritten.
    if (n > maxBlockSize || feedbackBuffer == nullptr)
        return;

    const bool stereo = inR != nullptr && outR != nullptr;

    for (int i = 0; i < n; ++i)
    {
        feedbackBuffer[i] = decay[i] * feedbackScale;
        // A width of 0.5 gives -0.0005 s on the left and +0.0005 s on the right; at 0 the sides
        // match.
        offsetLeftBuffer[i] = width[i] * -widthOffsetSeconds;
        if (stereo)
            offsetRightBuffer[i] = -offsetLeftBuffer[i];
    }

    runOscillators (frequency, depth, n);

    leftTank.process (inL, size, feedbackBuffer, lfoBuffers[0], lfoBuffers[1], lfoBuffers[2], lfoBuffers[3], damping,
                      offsetLeftBuffer, outL, n);
    if (stereo)
        rightTank.process (inR, size, feedbackBuffer, lfoBuffers[0], lfoBuffers[1], lfoBuffers[2], lfoBuffers[3], damping,
                           offsetRightBuffer, outR, n);
}
