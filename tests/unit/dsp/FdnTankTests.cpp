/*
 * Feeds impulses and constants through an FdnTank of sixteen delay lines and checks the echoes,
 * the loop's energy and the state of the damping filters. TankRun turns one set of constant
 * parameters into the per-sample arrays that process reads and runs the whole input as one block.
 * The tank keeps its lines, filter states and coefficients between runs, so a test can excite it
 * with one setting and observe it under another. prepare comes first, and a second prepare has to
 * bring the coefficients to the new rate.
 */
#include "dsp/FdnTank.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cmath>
#include <vector>

namespace
{
constexpr float rate = 48000.0f;

// Runs a tank on constant per-sample values with no modulation and no offset.
struct TankRun
{
    float size = 0.0f;
    // A feedback of 0.25 gives a loop gain of 1: the 16-point Hadamard matrix has entries of 1 and
    // -1 and stretches a vector by 4, and 4 * 0.25 = 1.
    float feedback = 0.0f;
    float damping = 0.0f;

    std::vector<float> operator() (FdnTank& tank, const std::vector<float>& input) const
    {
        const size_t n = input.size();
        const std::vector<float> sizes (n, size), feedbacks (n, feedback), dampings (n, damping), zeros (n, 0.0f);
        std::vector<float> out (n);
        // The four zero arrays after the feedbacks are the modulation inputs, and the one after
        // the dampings is the offset.
        tank.process (input.data(), sizes.data(), feedbacks.data(), zeros.data(), zeros.data(), zeros.data(), zeros.data(),
                      dampings.data(), zeros.data(), out.data(), static_cast<int> (n));
        return out;
    }
};

// n must be at least 1, because the first element is written unconditionally.
std::vector<float> impulse (size_t n)
{
    std::vector<float> x (n, 0.0f);
    x[0] = 1.0f;
    return x;
}

// Covers from up to but not including to, and sums in double so that many tiny squares are not
// lost to rounding.
double energy (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double> (x[i]) * x[i];
    return sum;
}
} // namespace

TEST (FdnTank, HadamardTransformIsTheSylvesterMatrixInNaturalOrder)
{
    for (int j = 0; j < 16; ++j)
    {
        float x[16] = {};
        x[j] = 1.0f;
        // A unit vector at j picks out column j of the matrix. Row k holds +1 when k & j has an
        // even number of set bits: k = 3, j = 5 share one bit and give -1, k = 3, j = 3 share two
        // and give +1.
        hadamardTransform16 (x);
        for (int k = 0; k < 16; ++k)
            ASSERT_EQ (x[k], std::bitset<4> (static_cast<unsigned> (k & j)).count() % 2 == 0 ? 1.0f : -1.0f) << k << ", " << j;
    }
}

TEST (FdnTank, WithoutFeedbackEachLineEchoesTheInputOnce)
{
    FdnTank tank;
    tank.prepare (rate);
    const auto out = TankRun { 0.0f, 0.0f, 0.0f }(tank, impulse (9600));

    // Size 0 makes line k three times its prime number of milliseconds long.
    const int primes[16] = { 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53 };
    double echoes = 0.0;
    for (int prime : primes)
    {
        // 48 samples make a millisecond, so prime 2 puts its echo at 288 and prime 53 at 7632,
        // inside the 9600 samples run.
        const size_t at = static_cast<size_t> (prime * 3 * 48);
        EXPECT_NEAR (out[at], 0.185f, 1e-4f) << prime;
        // A delay that rounds slightly off a whole sample spills a little of the echo into a
        // neighbour, so the three are summed.
        echoes += out[at - 1] + out[at] + out[at + 1];
    }
    double total = 0.0;
    for (float y : out)
        total += std::abs (y);
    // Both sums must come to 16 * 0.185 = 2.96. The total takes absolute values over the whole
    // output, so sound anywhere else would raise it, even if it cancelled.
    EXPECT_NEAR (echoes, 16 * 0.185, 1e-4);
    EXPECT_NEAR (total, 16 * 0.185, 1e-3);
}

TEST (FdnTank, FullFeedbackWithoutDampingDoesNotDecay)
{
    FdnTank tank;
    tank.prepare (rate);
    const auto out = TankRun { 0.5f, 0.25f, 0.0f }(tank, impulse (5 * 48000));

    const double early = energy (out, 48000, 2 * 48000);
    const double late = energy (out, 4 * 48000, 5 * 48000);
    // The summed output's energy wanders a little from window to window; a loop
    // gain of 0.96 (feedback 0.24) leaves about a fifth.
    EXPECT_GT (early, 0.0);
    // The lower bound catches a loop that loses energy, the upper one a loop that gains it.
    EXPECT_GT (late / early, 0.9);
    EXPECT_LT (late / early, 1.2);
}

TEST (FdnTank, DampingExactlyZeroFreezesTheFilters)
{
    FdnTank tank;
    tank.prepare (rate);
    // A damped run first leaves the filters with state and coefficients of their own, so the
    // comparison below is not between untouched fields.
    TankRun { 0.3f, 0.2f, 0.5f }(tank, impulse (2000));

    const std::vector<float> lowpass (std::begin (tank.lowpassState), std::end (tank.lowpassState));
    const std::vector<float> highpass (std::begin (tank.highpassState), std::end (tank.highpassState));
    const float lowpassCoefficient = tank.lowpassCoefficient, highpassCoefficient = tank.highpassCoefficient;
    TankRun { 0.3f, 0.2f, 0.0f }(tank, std::vector<float> (2000, 0.1f));

    EXPECT_EQ (std::vector<float> (std::begin (tank.lowpassState), std::end (tank.lowpassState)), lowpass);
    EXPECT_EQ (std::vector<float> (std::begin (tank.highpassState), std::end (tank.highpassState)), highpass);
    EXPECT_EQ (tank.lowpassCoefficient, lowpassCoefficient);
    EXPECT_EQ (tank.highpassCoefficient, highpassCoefficient);
}

TEST (FdnTank, DampingNearZeroIsFilteredNotBypassed)
{
    FdnTank bypassed, filtered;
    bypassed.prepare (rate);
    filtered.prepare (rate);
    const auto input = impulse (4000);
    // 1e-6 still goes through both filters at their widest setting, 20 Hz and 20 kHz, which
    // changes the samples; exactly 0 skips them.
    const TankRun undamped { 0.3f, 0.2f, 0.0f }, barelyDamped { 0.3f, 0.2f, 1e-6f };
    EXPECT_NE (undamped (bypassed, input), barelyDamped (filtered, input));
}

TEST (FdnTank, DampingSetsTheCutoffsOfBothFilters)
{
    struct Case
    {
        float damping;
        double highpassHz;
        double lowpassHz;
    };
    // Positive damping d raises the highpass to 20 + 1980 * d * d Hz: 0.5 gives 20 + 495 = 515.
    // Negative damping lowers the lowpass to 20 + 19980 * (1 + d) * (1 + d) Hz: -0.5 gives 5015.
    // The filter on the other side stays wide open.
    for (const Case c : { Case { 1.0f, 2000.0, 20.0 + 19980.0 }, Case { -1.0f, 20.0, 20.0 }, Case { 0.5f, 515.0, 20000.0 },
                          Case { -0.5f, 20.0, 20.0 + 19980.0 * 0.25 }, Case { 1e-6f, 20.0, 20000.0 } })
    {
        FdnTank tank;
        tank.prepare (rate);
        TankRun { 0.5f, 0.2f, c.damping }(tank, impulse (1));

        // One-pole coefficient for a cutoff: 2000 Hz at 48 kHz gives 1 - exp (-0.2618), about
        // 0.230.
        auto coefficientFor = [] (double hz) { return 1.0 - std::exp (-2.0 * M_PI * hz / rate); };
        EXPECT_NEAR (tank.highpassCoefficient, coefficientFor (c.highpassHz), 1e-6) << c.damping;
        EXPECT_NEAR (tank.lowpassCoefficient, coefficientFor (c.lowpassHz), 1e-6) << c.damping;
    }
}

TEST (FdnTank, PrepareAtANewRateRecomputesAnUnchangedDamping)
{
    FdnTank moved, fresh;
    moved.prepare (48000.0f);
    TankRun { 0.5f, 0.2f, 0.5f }(moved, impulse (100));
    moved.prepare (96000.0f);
    fresh.prepare (96000.0f);

    const auto input = impulse (100);
    // The damping equals the one used before the second prepare, yet its coefficients must change:
    // 515 Hz needs about 0.065 at 48 kHz and 0.033 at 96 kHz.
    const TankRun run { 0.5f, 0.2f, 0.5f };
    EXPECT_EQ (run (moved, input), run (fresh, input));
    EXPECT_EQ (moved.lowpassCoefficient, fresh.lowpassCoefficient);
    EXPECT_EQ (moved.highpassCoefficient, fresh.highpassCoefficient);
}

TEST (FdnTank, UnpreparedTankIsSilent)
{
    FdnTank tank;
    const auto out = TankRun { 0.5f, 0.2f, 0.0f }(tank, std::vector<float> (100, 1.0f));
    EXPECT_EQ (out, std::vector<float> (100, 0.0f));
}
