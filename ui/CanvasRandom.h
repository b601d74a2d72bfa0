#pragma once

#include <cstdint>

namespace orvane
{
// The integer sequence 0..32767 of the Windows C runtime's rand (seed 1), so the
// visualisation draws the same picture on every platform.
struct CanvasRandom
{
    std::uint32_t state = 1;

    int next()
    {
        state = state * 214013u + 2531011u;
        return (int) ((state >> 16) & 0x7fffu);
    }
};

// The process-wide generator that every canvas draws from; never seeded, so its
// sequence runs on from canvas to canvas.
CanvasRandom& processCanvasRandom();
} // namespace orvane
