/*
 * Checks how a ParameterSmoother glides to a target: the size of its steps, the exact landing and
 * the jump after a reset. process moves the stored current value towards the target and writes one
 * value per sample, so a later block carries on where the last one ended. processSmoothers does
 * the same for several smoothers at once and is held to the same landing rule.
 */
#include "dsp/ParameterSmoother.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST (ParameterSmoother, CoefficientGivesAFourHertzPoleAtAnyRate)
{
    struct Case
    {
        float rate;
        float coefficient;
    };
    // The values follow from 1 - exp (-2 * pi * 4 / rate); at 48 kHz the exponent is -0.0005236,
    // which gives 0.00052346.
    for (const Case c : { Case { 48000.0f, 0.00052346f }, Case { 44100.0f, 0.00056974f } })
    {
        ParameterSmoother smoother;
        smoother.prepare (c.rate);
        EXPECT_NEAR (smoother.coefficient, c.coefficient, 5e-9f) << c.rate;
    }
}

TEST (ParameterSmoother, ConstructedSmootherGlidesFromZero)
{
    ParameterSmoother smoother;
    smoother.prepare (48000.0f);
    std::vector<float> out (48000);
    smoother.process (1.0f, out.data(), static_cast<int> (out.size()));

    // The step comes before the write, so the first output is already 0 + coefficient * (1 - 0).
    EXPECT_EQ (out.front(), smoother.coefficient);
    EXPECT_GT (out[24000], 0.9999f);
    EXPECT_EQ (out.back(), 1.0f);
}

// The steps shrink until one no longer changes the float value; that step lands on the target,
// so a ramp ends exactly where a reset would have put it, alone or run beside others.
TEST (ParameterSmoother, RampLandsExactlyOnItsTarget)
{
    struct Case
    {
        float from, to;
    };
    const Case cases[] = { { 0.0f, 0.5f }, { 0.0f, 0.89790386f }, { 0.0f, -0.16f }, { 0.5f, 0.2f }, { 1.0f, 0.25f } };
    constexpr int n = 48000;

    for (const bool together : { false, true })
        for (const auto& c : cases)
        {
            ParameterSmoother smoothers[2];
            // The second smoother's target is its own starting value, so it rests while the first
            // one ramps beside it.
            const float targets[] = { c.to, c.from };
            std::vector<float> out[2] = { std::vector<float> (n), std::vector<float> (n) };
            float* outs[] = { out[0].data(), out[1].data() };
            for (auto& smoother : smoothers)
            {
                smoother.prepare (48000.0f);
                smoother.current = c.from;
            }

            if (together)
                processSmoothers (smoothers, targets, outs, 2, n);
            else
                smoothers[0].process (c.to, outs[0], n);

            // The search is for the exact float, so a ramp that stops one rounding step short
            // fails; after landing, no sample may leave the target.
            const auto landed = std::find (out[0].begin(), out[0].end(), c.to);
            ASSERT_NE (landed, out[0].end()) << c.from << " to " << c.to;
            EXPECT_TRUE (std::all_of (landed, out[0].end(), [&] (float v) { return v == c.to; }));
            EXPECT_EQ (smoothers[0].current, c.to);
        }
}

TEST (ParameterSmoother, BlockAfterResetStartsAtTheTarget)
{
    ParameterSmoother smoother;
    smoother.prepare (48000.0f);
    std::vector<float> out (64);
    smoother.process (0.2f, out.data(), 64);

    // reset takes no value itself: the next process call supplies the one to jump to, here 0.7
    // instead of a glide from near 0.2.
    smoother.reset();
    smoother.process (0.7f, out.data(), 0); // the jump happens even for an empty block
    smoother.process (0.7f, out.data(), 64);
    EXPECT_EQ (out, std::vector<float> (64, 0.7f));

    // After the jump it ramps again.
    smoother.process (0.1f, out.data(), 64);
    EXPECT_LT (out.front(), 0.7f);
    EXPECT_GT (out.back(), 0.1f);
}
