/*
 * Produces an interpolated sine from a lookup table, with a frequency that may change at each
 * sample. The phase is kept in cycles and carries over between calls.
 */
#include "SineTableLfo.h"

#include <cmath>

namespace reference
{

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
    constexpr double twoPiDouble = 6.283185307179586;

    for (int i = 0; i < n; ++i)
    {
        float p = phase;
        // An offset of 0.25 at phase 0.9 gives 1.15, wrapped to 0.15. The stored phase itself is
        // not shifted.
        if (phaseOffset != 0.0f)
        {
            p = p + phaseOffset;
            if (p >= 1.0f)
                p = p - 1.0f;
        }

        const float x = static_cast<float> (static_cast<double> (p) * twoPiDouble) * table.indexScale;
        const std::int32_t k = static_cast<std::int32_t> (x);
        const float f = x - static_cast<float> (k);
        out[i] = table.sine[k] + (table.sine[k + 1] - table.sine[k]) * f;

        // The phase advances after the output is formed. A single wrap is enough while a step
        // stays below one cycle.
        phase = phase + frequencyHz[i] * phaseIncrement;
        if (phase >= 1.0f)
            phase -= 1.0f;
        else if (phase < 0.0f)
            phase += 1.0f;
    }
}
} // namespace reference
