#include "CrossfadeDelay.h"

#include <algorithm>
#include <cstdlib>

namespace reference
{

namespace
{
constexpr float crossfadeRate = 15.0f;
constexpr float cycle = 3.0f;
constexpr float interpolationOffset = 0.1f;
constexpr float resetPhases[CrossfadeDelay::numTaps] = { 2.0f, 1.0f, 0.0f };

// 0 while silent, then a linear fade in and a linear fade out.
float tapWeight (float q)
{
    if (q >= 1.0f && q < 2.0f)
        return q - 1.0f;
    if (q >= 2.0f && q <= 3.0f)
        return 3.0f - q;
    return 0.0f;
}
} // namespace

CrossfadeDelay::~CrossfadeDelay()
{
    std::free (data);
    data = nullptr;
    length = 0;
}

void CrossfadeDelay::prepare (float newSampleRate)
{
    sampleRate = newSampleRate;
    crossfadeIncrement = crossfadeRate / sampleRate;
    maxSamples = static_cast<std::int32_t> (sampleRate * maxSeconds);
    length = maxSamples;
    std::free (data);
    data = static_cast<float*> (std::malloc (static_cast<std::size_t> (length) * sizeof (float)));
    if (data == nullptr)
        length = 0;
    reset();
}

void CrossfadeDelay::reset()
{
    std::copy_n (resetPhases, numTaps, tapPhase);
    std::fill_n (tapDelay, numTaps, 0.0f);
    std::fill_n (tapState, numTaps, 0.0f);
    firstSample = true;
    writeIndex = 0;
    if (data != nullptr)
        std::fill_n (data, length, 0.0f);
}

float CrossfadeDelay::readTap (int k)
{
    float c = sampleRate * tapDelay[k];
    if (c < 0.0f)
        c = 0.0f;
    else
        c = std::min (c, static_cast<float> (maxSamples));

    // The read position writeIndex - c, formed from the whole and fractional
    // parts of c separately: in one float subtraction a large writeIndex would
    // round away the fraction and make the heard delay jump.
    const std::int32_t whole = static_cast<std::int32_t> (c);
    const float fraction = c - static_cast<float> (whole);
    std::int32_t j = writeIndex - whole;
    float positionFraction = 0.0f;
    if (fraction > 0.0f)
    {
        j -= 1;
        positionFraction = 1.0f - fraction;
    }
    if (j < 0)
        j += length;

    const float h = positionFraction + interpolationOffset;
    const float coefficient = (1.0f - h) / (1.0f + h);
    const float older = data[j == 0 ? length - 1 : j - 1];
    const float y = (data[j] - tapState[k]) * coefficient + older;
    tapState[k] = y;
    return y;
}

void CrossfadeDelay::process (const float* in, const float* delaySeconds, float* out, int n)
{
    if (length == 0 || data == nullptr)
        return;

    for (int i = 0; i < n; ++i)
    {
        data[writeIndex] = in[i];

        float acc = 0.0f;
        for (int k = 0; k < numTaps; ++k)
        {
            if (firstSample)
                tapDelay[k] = delaySeconds[i];

            const float q = tapPhase[k];
            acc += readTap (k) * tapWeight (q);

            // A tap latches a new delay only as it enters its silent third.
            tapPhase[k] = q + crossfadeIncrement;
            if (tapPhase[k] >= cycle)
            {
                tapPhase[k] -= cycle;
                tapDelay[k] = delaySeconds[i];
            }
        }

        firstSample = false;
        writeIndex += 1;
        if (writeIndex == length)
            writeIndex = 0;
        out[i] = acc;
    }
}
} // namespace reference
