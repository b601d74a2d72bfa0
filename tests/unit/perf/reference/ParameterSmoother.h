#pragma once

#include <cmath>
#include <cstdint>

namespace reference
{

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
            // A step too small to change the value lands on the target.
            const float next = current + (target - current) * coefficient;
            current = (next == current) ? target : next;
            out[i] = current;
        }
    }
};
} // namespace reference
