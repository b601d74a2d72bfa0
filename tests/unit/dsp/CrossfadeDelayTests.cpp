#include "dsp/CrossfadeDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr float rate = 48000.0f;

// The float number of seconds whose product with the rate is exactly `samples`.
float secondsFor (float samples)
{
    float t = samples / rate;
    while (rate * t < samples)
        t = std::nextafter (t, 1.0f);
    while (rate * t > samples)
        t = std::nextafter (t, 0.0f);
    return t;
}

float processOne (CrossfadeDelay& delay, float x, float delaySeconds)
{
    float y = 0.0f;
    delay.process (&x, &delaySeconds, &y, 1);
    return y;
}
} // namespace

// The allpass tap delays by c + 0.1 samples for a whole c, otherwise by
// c + 2.1 - 2 frac(c); that must hold wherever the write index stands.
TEST (CrossfadeDelay, LatchedDelayIsHeardWithItsFixedExtraAtEveryWritePosition)
{
    struct Case
    {
        float delaySeconds;
        double heardSamples;
    };
    const Case cases[] = {
        { secondsFor (100.0f), 100.1 },  { secondsFor (100.1f), 102.0 }, { secondsFor (100.5f), 101.6 },
        { secondsFor (100.9f), 101.2 },  { secondsFor (101.0f), 101.1 },
        { 10.0f * 0.001f, 482.1 }, // PreDelay 10 ms: 480 + 2^-15 samples
    };
    const int startPositions[] = { 0, 40000, 70000, 95000 }; // the last run wraps past the buffer's end
    constexpr int period = 800;
    constexpr int runLength = 5 * period;

    for (const auto& c : cases)
        for (int start : startPositions)
        {
            CrossfadeDelay delay;
            delay.prepare (rate);
            for (int i = 0; i < start; ++i)
                processOne (delay, 0.0f, c.delaySeconds);

            // A sawtooth whose ramps cross zero mid-period: the delay is measured
            // where the output crosses zero, which the taps' weights cannot shift.
            int crossings = 0;
            double worstError = 0.0;
            float previous = 0.0f;
            for (int m = 0; m < runLength; ++m)
            {
                const float x = static_cast<float> (m % period - period / 2) / 1024.0f;
                const float y = processOne (delay, x, c.delaySeconds);
                if (m > period + period / 2 && previous < 0.0f && y >= 0.0f)
                {
                    const double crossing = (m - 1) + previous / static_cast<double> (previous - y);
                    const double heard = std::fmod (crossing - period / 2, period);
                    worstError = std::max (worstError, std::abs (heard - c.heardSamples));
                    ++crossings;
                }
                previous = y;
            }
            EXPECT_GE (crossings, 3);
            EXPECT_LT (worstError, 0.005) << "delay " << rate * c.delaySeconds << " samples, start " << start;
        }
}

TEST (CrossfadeDelay, NegativeDelayActsAsZero)
{
    std::vector<float> input (2000);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = std::sin (0.05f * static_cast<float> (i));

    CrossfadeDelay negative, zero;
    negative.prepare (rate);
    zero.prepare (rate);
    for (float x : input)
        ASSERT_EQ (processOne (negative, x, -0.3f), processOne (zero, x, 0.0f));
}

TEST (CrossfadeDelay, InPlaceMatchesSeparateArrays)
{
    std::vector<float> input (20000), delays (20000);
    for (size_t i = 0; i < input.size(); ++i)
    {
        input[i] = std::sin (0.01f * static_cast<float> (i));
        delays[i] = i < 5000 ? 0.01f : 0.0234f;
    }

    CrossfadeDelay separate, inPlace;
    separate.prepare (rate);
    inPlace.prepare (rate);
    std::vector<float> out (input.size());
    separate.process (input.data(), delays.data(), out.data(), static_cast<int> (input.size()));
    auto buffer = input;
    inPlace.process (buffer.data(), delays.data(), buffer.data(), static_cast<int> (buffer.size()));
    EXPECT_EQ (buffer, out);
}

// A step of the delay is silent in the output for 1/15 s after the first tap
// latches it, then crossfades linearly over the next 1/15 s.
TEST (CrossfadeDelay, DelayStepArrivesAsOneLinearCrossfade)
{
    CrossfadeDelay delay;
    delay.prepare (rate);

    constexpr int stepAt = 4000;
    constexpr int third = 3200; // 1/15 s
    constexpr int slack = 2;    // the tap phases accumulate in float, so their weights sum to 1 only nearly
    std::vector<float> out;
    int firstLatch = -1;
    for (int i = 0; i < 20000; ++i)
    {
        // A constant input: the old delay hears 1, the new one (0.5 s, before the input began) hears 0.
        const float t = i < stepAt ? 0.0f : 0.5f;
        out.push_back (processOne (delay, 1.0f, t));
        if (firstLatch < 0 && i >= stepAt && (delay.tapDelay[0] == t || delay.tapDelay[1] == t || delay.tapDelay[2] == t))
            firstLatch = i;
    }

    ASSERT_GE (firstLatch, stepAt);
    ASSERT_LE (firstLatch, stepAt + third + slack);
    const int fadeStart = firstLatch + third;
    for (int i = 1000; i < fadeStart - slack; ++i)
        ASSERT_NEAR (out[static_cast<size_t> (i)], 1.0f, 1e-3f) << i;
    for (int i = fadeStart + slack; i < fadeStart + third - slack; ++i)
        ASSERT_NEAR (out[static_cast<size_t> (i)], 1.0f - static_cast<float> (i - fadeStart) / third, 2e-3f) << i;
    for (int i = fadeStart + third + slack; i < 20000; ++i)
        ASSERT_NEAR (out[static_cast<size_t> (i)], 0.0f, 1e-3f) << i;
}

TEST (CrossfadeDelay, UnpreparedDelayLeavesItsOutputAlone)
{
    CrossfadeDelay delay;
    const float in[3] = { 1.0f, 2.0f, 3.0f };
    const float delays[3] = {};
    float out[3] = { 9.0f, 9.0f, 9.0f };
    delay.process (in, delays, out, 3);
    EXPECT_EQ (out[0], 9.0f);
    EXPECT_EQ (out[2], 9.0f);
}
