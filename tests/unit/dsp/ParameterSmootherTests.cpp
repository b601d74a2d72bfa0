#include "dsp/ParameterSmoother.h"

#include <gtest/gtest.h>

#include <vector>

TEST (ParameterSmoother, CoefficientGivesAFourHertzPoleAtAnyRate)
{
    struct Case
    {
        float rate;
        float coefficient;
    };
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

    EXPECT_EQ (out.front(), smoother.coefficient);
    EXPECT_GT (out.back(), 0.9999f);
    EXPECT_LT (out.back(), 1.0f);
}

TEST (ParameterSmoother, BlockAfterResetStartsAtTheTarget)
{
    ParameterSmoother smoother;
    smoother.prepare (48000.0f);
    std::vector<float> out (64);
    smoother.process (0.2f, out.data(), 64);

    smoother.reset();
    smoother.process (0.7f, out.data(), 0); // the jump happens even for an empty block
    smoother.process (0.7f, out.data(), 64);
    EXPECT_EQ (out, std::vector<float> (64, 0.7f));

    // After the jump it ramps again.
    smoother.process (0.1f, out.data(), 64);
    EXPECT_LT (out.front(), 0.7f);
    EXPECT_GT (out.back(), 0.1f);
}
