#pragma once

#include <algorithm>
#include <cmath>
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
        if (startBlock (target, out, n))
            ramp (target, out, 0, n);
    }

    // The part of process before the recursion: a pending jump, or a block of
    // the target once the ramp has arrived. True if the block still ramps.
    bool startBlock (float target, float* out, int n)
    {
        if (state != ramping)
        {
            current = target;
            state = ramping;
        }

        if (current == target)
        {
            std::fill (out, out + n, target);
            return false;
        }
        return true;
    }

    // The recursion over out[begin] to out[n - 1].
    void ramp (float target, float* out, int begin, int n)
    {
        for (int i = begin; i < n; ++i)
        {
            current = step (current, target, coefficient);
            out[i] = current;
            if (current == target)
            {
                std::fill (out + i + 1, out + n, target);
                return;
            }
        }
    }

    // One step of the one-pole. A step too small to change the value would
    // leave the ramp short of its target for good, so that step lands on it:
    // the same settings then sound the same whether or not a reset came first.
    static float step (float current, float target, float coefficient)
    {
        const float next = current + (target - current) * coefficient;
        return next == current ? target : next;
    }
};

// process on each of count smoothers, with the ramping ones run side by side
// rather than one after the other, so that their recursions overlap.
inline void processSmoothers (ParameterSmoother* smoothers, const float* targets, float* const* outs, int count, int n)
{
    constexpr int maxMoving = 16;
    constexpr int chunk = 32;
    ParameterSmoother* moving[maxMoving];
    float* out[maxMoving];
    float current[maxMoving], target[maxMoving], coefficient[maxMoving];
    int numMoving = 0;

    for (int k = 0; k < count; ++k)
    {
        if (! smoothers[k].startBlock (targets[k], outs[k], n))
            continue;
        if (numMoving == maxMoving)
        {
            smoothers[k].ramp (targets[k], outs[k], 0, n);
            continue;
        }
        moving[numMoving] = &smoothers[k];
        out[numMoving] = outs[k];
        current[numMoving] = smoothers[k].current;
        target[numMoving] = targets[k];
        coefficient[numMoving] = smoothers[k].coefficient;
        ++numMoving;
    }

    for (int begin = 0; begin < n && numMoving > 0; begin += chunk)
    {
        const int end = std::min (n, begin + chunk);
        for (int i = begin; i < end; ++i)
            for (int m = 0; m < numMoving; ++m)
            {
                current[m] = ParameterSmoother::step (current[m], target[m], coefficient[m]);
                out[m][i] = current[m];
            }

        // A ramp that has landed on its target fills the rest of its block with it.
        for (int m = 0; m < numMoving;)
        {
            if (current[m] != target[m])
            {
                ++m;
                continue;
            }
            std::fill (out[m] + end, out[m] + n, target[m]);
            moving[m]->current = current[m];
            --numMoving;
            moving[m] = moving[numMoving];
            out[m] = out[numMoving];
            current[m] = current[numMoving];
            target[m] = target[numMoving];
            coefficient[m] = coefficient[numMoving];
        }
    }

    for (int m = 0; m < numMoving; ++m)
        moving[m]->current = current[m];
}
