#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>

// One-pole lowpass at 4 Hz that turns a per-block target into a per-sample ramp.
struct ParameterSmoother
{
    static constexpr std::int32_t ramping = -1;

    float coefficient = 0.0f;
    float current = 0.0f;
    // ramping, or any other value: jump to the target at the next process call.
    std::int32_t state = ramping;

    void prepare (float sampleRate)
    {
        coefficient = static_cast<float> (1.0 - std::exp (-6.283185307179586 / static_cast<double> (sampleRate * 0.25f)));
    }

    void reset() { state = 0; }

    void process (float target, float* out, int n)
    {
        if (state != ramping)
        {
            current = target;
            state = ramping;
        }

        if (current == target)
        {
            for (int i = 0; i < n; ++i)
                out[i] = target;
            return;
        }

        for (int i = 0; i < n; ++i)
        {
            const float next = current + (target - current) * coefficient;
            // A step that leaves the value as it is (to the bit) will do so
            // for every later step too: the rest of the block is that value.
            if (sameBits (next, current))
            {
                std::fill (out + i, out + n, current);
                return;
            }
            current = next;
            out[i] = current;
        }
    }

private:
    static bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
};
