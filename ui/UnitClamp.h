#pragma once

namespace orvane
{
// Clamps a normalised value to 0..1.
inline float clampToUnit (float v)
{
    if (v > 1.0f)
        return 1.0f;
    if (v < 0.0f)
        return 0.0f;
    return v;
}
} // namespace orvane
