/*
 * Generates a low-frequency sine by accumulating a phase per sample and looking it up in a
 * precomputed table through the active kernel set.
 */
#include "SineTableLfo.h"

#include "Kernels.h"

#include <cmath>

SineTable::SineTable()
{
    for (std::int32_t i = 0; i < size; ++i)
        sine[i] = std::sin (static_cast<float> (i) * twoPi * inverseSize);
}

void SineTableLfo::prepare (float sampleRate)
{
    phaseIncrement = 1.0f / sampleRate;
}

void SineTableLfo::process (const float* frequencyHz, float phaseOffset, float* out, int n)
{
    advancePhase (frequencyHz, out, n);
    readTable (out, phaseOffset, out, n);
}

void SineTableLfo::advancePhase (const float* frequencyHz, float* phases, int n)
{
    for (int i = 0; i < n; ++i)
    {
        // Stored before frequencyHz[i] is read, so the two arrays must not overlap.
        phases[i] = phase;
        phase = phase + frequencyHz[i] * phaseIncrement;
        // One correction is enough only while a step stays below a whole cycle.
        if (phase >= 1.0f)
            phase -= 1.0f;
        else if (phase < 0.0f)
            phase += 1.0f;
    }
}

void SineTableLfo::readTable (const float* phases, float phaseOffset, float* out, int n) const
{
    // A null depth selects the unscaled read, leaving the scale of 0 unused.
    kernels().readSineTable (table.sine, table.indexScale, phases, phaseOffset, nullptr, 0.0f, out, n);
}

void SineTableLfo::readTableScaled (const float* phases, float phaseOffset, const float* depth, float depthScale, float* out,
                                    int n) const
{
    kernels().readSineTable (table.sine, table.indexScale, phases, phaseOffset, depth, depthScale, out, n);
}
