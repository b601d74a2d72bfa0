#include "CrossfadeDelay.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr float crossfadeRate = 15.0f;
constexpr float cycle = 3.0f;
constexpr float interpolationOffset = 0.1f;
constexpr float resetPhases[CrossfadeDelay::numTaps] = { 2.0f, 1.0f, 0.0f };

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

namespace
{
// One delay's part of the loop, in locals: a store into the delay memory
// cannot change them.
struct TapReads
{
    CrossfadeDelay& delay;
    float* const memory;
    const std::int32_t slots;
    std::int32_t w;
    float state[CrossfadeDelay::numTaps];
    float coefficient[CrossfadeDelay::numTaps];
    std::int32_t readOffset[CrossfadeDelay::numTaps];

    explicit TapReads (CrossfadeDelay& d) : delay (d), memory (d.data), slots (d.length), w (d.writeIndex)
    {
        for (int k = 0; k < CrossfadeDelay::numTaps; ++k)
        {
            delay.latchTap (k, delay.tapDelay[k]);
            state[k] = delay.tapState[k];
            takeTap (k);
        }
    }

    void takeTap (int k)
    {
        coefficient[k] = delay.tapCoefficient[k];
        readOffset[k] = delay.tapReadOffset[k];
    }

    void latch (int k, float delaySeconds)
    {
        delay.latchTap (k, delaySeconds);
        takeTap (k);
    }

    float read (int k)
    {
        std::int32_t j = w - readOffset[k];
        if (j < 0)
            j += slots;
        const float older = memory[j == 0 ? slots - 1 : j - 1];
        const float y = (memory[j] - state[k]) * coefficient[k] + older;
        state[k] = y;
        return y;
    }

    void advance()
    {
        w += 1;
        if (w == slots)
            w = 0;
    }

    void finish()
    {
        for (int k = 0; k < CrossfadeDelay::numTaps; ++k)
            delay.tapState[k] = state[k];
        delay.writeIndex = w;
    }
};

// 0 while silent, then a linear fade in and a linear fade out.
float tapWeight (float q)
{
    if (q >= 1.0f && q < 2.0f)
        return q - 1.0f;
    if (q >= 2.0f && q <= 3.0f)
        return 3.0f - q;
    return 0.0f;
}

// Delays whose taps are in the same phases share the phases' advance, the
// weights and the moments of latching; each keeps its own memory and taps.
template <int count>
void processInStep (CrossfadeDelay* const* delays, const float* const* in, const float* delaySeconds, float* const* out, int n)
{
    constexpr int numTaps = CrossfadeDelay::numTaps;
    auto reads = [delays]
    {
        if constexpr (count == 1)
            return std::array<TapReads, 1> { TapReads (*delays[0]) };
        else
            return std::array<TapReads, 2> { TapReads (*delays[0]), TapReads (*delays[1]) };
    }();

    float phase[numTaps];
    std::copy_n (delays[0]->tapPhase, numTaps, phase);
    const float increment = delays[0]->crossfadeIncrement;
    bool firstSample = delays[0]->firstSample;

    for (int i = 0; i < n; ++i)
    {
        for (int c = 0; c < count; ++c)
            reads[c].memory[reads[c].w] = in[c][i];

        if (firstSample)
        {
            for (auto& r : reads)
                for (int k = 0; k < numTaps; ++k)
                    r.latch (k, delaySeconds[i]);
            firstSample = false;
        }

        float acc[count] = {};
        for (int k = 0; k < numTaps; ++k)
        {
            const float q = phase[k];
            const float weight = tapWeight (q);
            for (int c = 0; c < count; ++c)
                acc[c] += reads[c].read (k) * weight;

            // A tap latches a new delay only as it enters its silent third.
            phase[k] = q + increment;
            if (phase[k] >= cycle)
            {
                phase[k] -= cycle;
                for (auto& r : reads)
                    r.latch (k, delaySeconds[i]);
            }
        }

        for (int c = 0; c < count; ++c)
        {
            reads[c].advance();
            out[c][i] = acc[c];
        }
    }

    for (auto& r : reads)
    {
        r.finish();
        std::copy_n (phase, numTaps, r.delay.tapPhase);
        r.delay.firstSample = firstSample;
    }
}

bool sameBits (const void* a, const void* b, std::size_t size)
{
    return std::memcmp (a, b, size) == 0;
}
} // namespace

void CrossfadeDelay::process (const float* in, const float* delaySeconds, float* out, int n)
{
    if (length == 0 || data == nullptr)
        return;

    CrossfadeDelay* const self[] = { this };
    processInStep<1> (self, &in, delaySeconds, &out, n);
}

void CrossfadeDelay::processPair (CrossfadeDelay& left, CrossfadeDelay& right, const float* inLeft, const float* inRight,
                                  const float* delaySeconds, float* outLeft, float* outRight, int n)
{
    const bool inStep = left.isPrepared() && right.isPrepared() && left.length != 0 && right.length != 0
                        && left.firstSample == right.firstSample
                        && sameBits (left.tapPhase, right.tapPhase, sizeof (left.tapPhase))
                        && sameBits (&left.crossfadeIncrement, &right.crossfadeIncrement, sizeof (float));
    if (! inStep)
    {
        left.process (inLeft, delaySeconds, outLeft, n);
        right.process (inRight, delaySeconds, outRight, n);
        return;
    }

    CrossfadeDelay* const both[] = { &left, &right };
    const float* const in[] = { inLeft, inRight };
    float* const out[] = { outLeft, outRight };
    processInStep<2> (both, in, delaySeconds, out, n);
}
