#include "CrossfadeDelay.h"

#include <algorithm>
#include <cstdlib>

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

void CrossfadeDelay::updateTapRead (int k)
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
    tapReadOffset[k] = whole;
    float positionFraction = 0.0f;
    if (fraction > 0.0f)
    {
        tapReadOffset[k] += 1;
        positionFraction = 1.0f - fraction;
    }

    const float h = positionFraction + interpolationOffset;
    tapCoefficient[k] = (1.0f - h) / (1.0f + h);
}

void CrossfadeDelay::latchTap (int k, float delaySeconds)
{
    tapDelay[k] = delaySeconds;
    updateTapRead (k);
}

void CrossfadeDelay::process (const float* in, const float* delaySeconds, float* out, int n)
{
    if (length == 0 || data == nullptr)
        return;

    for (int k = 0; k < numTaps; ++k)
        updateTapRead (k);

    // The taps' state in locals: a store into the delay memory cannot change them.
    float phase[numTaps], state[numTaps], coefficient[numTaps];
    std::int32_t readOffset[numTaps];
    auto loadTaps = [&]
    {
        for (int k = 0; k < numTaps; ++k)
        {
            phase[k] = tapPhase[k];
            state[k] = tapState[k];
            coefficient[k] = tapCoefficient[k];
            readOffset[k] = tapReadOffset[k];
        }
    };
    auto storeTaps = [&]
    {
        for (int k = 0; k < numTaps; ++k)
        {
            tapPhase[k] = phase[k];
            tapState[k] = state[k];
        }
    };
    auto latch = [&] (int k, float delay)
    {
        latchTap (k, delay);
        coefficient[k] = tapCoefficient[k];
        readOffset[k] = tapReadOffset[k];
    };

    loadTaps();
    const float increment = crossfadeIncrement;
    std::int32_t w = writeIndex;
    float* const memory = data;
    const std::int32_t slots = length;

    for (int i = 0; i < n; ++i)
    {
        memory[w] = in[i];

        if (firstSample)
        {
            for (int k = 0; k < numTaps; ++k)
                latch (k, delaySeconds[i]);
            firstSample = false;
        }

        float acc = 0.0f;
        for (int k = 0; k < numTaps; ++k)
        {
            std::int32_t j = w - readOffset[k];
            if (j < 0)
                j += slots;
            const float older = memory[j == 0 ? slots - 1 : j - 1];
            const float y = (memory[j] - state[k]) * coefficient[k] + older;
            state[k] = y;

            const float q = phase[k];
            acc += y * tapWeight (q);

            // A tap latches a new delay only as it enters its silent third.
            phase[k] = q + increment;
            if (phase[k] >= cycle)
            {
                phase[k] -= cycle;
                latch (k, delaySeconds[i]);
            }
        }

        w += 1;
        if (w == slots)
            w = 0;
        out[i] = acc;
    }

    storeTaps();
    writeIndex = w;
}
