/*
 * Tests the oscillator and the diffuser on their own, then the ReverbEngine that joins oscillators
 * and a left and a right tank. The engine tests watch internal state as well as sound: write
 * indices show whether a tank ran, line times show what the width did, and phases show whether the
 * oscillators moved. prepare fixes the longest block the engine accepts, and outputs prefilled
 * with 7 reveal whether process wrote to them. The last test makes the allocations of prepare fail
 * one after another and processes with whatever is left.
 */
#include "AllocationHooks.h"
#include "dsp/AllpassDiffuser.h"
#include "dsp/ReverbEngine.h"
#include "dsp/SineTableLfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr float rate = 48000.0f;

// Per-sample parameter arrays for one engine block, constant over the block.
struct EngineParameters
{
    // process reads one value per sample from each array, so n must be at least the length of the
    // block.
    explicit EngineParameters (int n)
        : size (static_cast<size_t> (n), 0.5f), width (static_cast<size_t> (n), 1.0f), decay (static_cast<size_t> (n), 0.9f),
          frequency (static_cast<size_t> (n), 1.0f), depth (static_cast<size_t> (n), 0.25f), damping (static_cast<size_t> (n), 0.0f)
    {
    }

    std::vector<float> size, width, decay, frequency, depth, damping;
};

// Stereo sends the same samples to both inputs, so a difference between the sides has to arise
// inside the engine. A null right input means mono; outR may be null too.
void runEngine (ReverbEngine& engine, const std::vector<float>& in, const EngineParameters& p, float* outL, float* outR,
                bool stereo)
{
    engine.process (in.data(), stereo ? in.data() : nullptr, p.size.data(), p.width.data(), p.decay.data(), p.frequency.data(),
                    p.depth.data(), p.damping.data(), outL, outR, static_cast<int> (in.size()));
}
} // namespace

TEST (SineTableLfo, ReadsTheTableAtPhasePlusOffset)
{
    struct Case
    {
        float phase;
        float offset;
    };
    // The phase spans 2047 of the 2048 table steps.
    auto expected = [] (double p) { return std::sin (2.0 * M_PI * p * 2047.0 / 2048.0); };

    // The sums cover plain reads, a wrap past 1 and the largest float below 1, where the read
    // comes closest to the table's end.
    for (const Case c : { Case { 0.0f, 0.0f }, Case { 0.1f, 0.0f }, Case { 0.1f, 0.2f }, Case { 0.1f, 0.4f }, Case { 0.1f, 0.6f },
                          Case { 0.7f, 0.6f }, Case { std::nextafter (1.0f, 0.0f), 0.0f } })
    {
        SineTableLfo lfo;
        lfo.prepare (rate);
        lfo.phase = c.phase;
        const float frequency = 0.0f;
        // 2 lies outside the range of a sine, so an output left unwritten cannot pass.
        float out = 2.0f;
        lfo.process (&frequency, c.offset, &out, 1);

        double p = static_cast<double> (c.phase) + c.offset;
        // Keeps the fractional part: 0.7 + 0.6 = 1.3 reads the table at 0.3.
        p -= std::floor (p);
        EXPECT_NEAR (out, expected (p), 2e-6) << c.phase << " + " << c.offset;
        EXPECT_EQ (lfo.phase, c.phase) << "frequency 0 holds the phase";
    }
}

TEST (SineTableLfo, OneHertzWrapsOncePerSecond)
{
    SineTableLfo lfo;
    lfo.prepare (rate);
    const std::vector<float> frequency (48000, 1.0f);
    std::vector<float> out (48000);
    lfo.process (frequency.data(), 0.0f, out.data(), 48000);

    EXPECT_EQ (out[0], 0.0f);
    // A quarter of a second is a quarter of the cycle at 1 Hz, the sine's peak.
    EXPECT_NEAR (out[12000], 1.0f, 1e-4f);
    // After 48000 steps of 1 / 48000 the phase must have wrapped to just above 0 instead of
    // resting near 1.
    EXPECT_LT (lfo.phase, 1e-3f);
}

TEST (AllpassDiffuser, WithoutGainTheChainDelaysBySizeScaledStageTimes)
{
    struct Case
    {
        float size;
        float scale;
    };
    // Size 0 uses the base times as they are, size 1 makes them twelve times as long.
    for (const Case c : { Case { 0.0f, 1.0f }, Case { 1.0f, 12.0f } })
    {
        constexpr int n = 12000;
        AllpassDiffuser diffuser;
        diffuser.prepare (rate, n);
        // With a gain of 0 the stages are plain delays in series, so their times add up.
        double expectedSamples = 0.0;
        for (float base : diffuser.baseTimes)
            expectedSamples += static_cast<double> (base) * c.scale * rate;

        // The cubic read passes a ramp through exactly, so the output is the ramp delayed.
        std::vector<float> ramp (n), size (n, c.size), out (n);
        // Steps of 1 / 1024 are exact in float, and multiplying an output by 1024 gives back the
        // index it came from. If the last output, at 11999, held the value of sample 11000, the
        // delay would be 999.
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = static_cast<float> (i) / 1024.0f;
        diffuser.process (ramp.data(), nullptr, size.data(), 0.0f, out.data(), nullptr, n);

        EXPECT_NEAR ((n - 1) - out[n - 1] * 1024.0, expectedSamples, 1e-2) << c.size;
        // Without a right input and output the right stages must not advance.
        EXPECT_EQ (diffuser.rightStages[0].writeIndex, 0);
    }
}

TEST (ReverbEngine, RefusesABlockLongerThanItsMaximum)
{
    ReverbEngine engine;
    engine.prepare (rate, 64);
    const std::vector<float> in (65, 1.0f);
    std::vector<float> outL (65, 7.0f), outR (65, 7.0f);
    // One sample too many rejects the whole block, not just the excess: outputs keep their 7 and
    // the 1 Hz oscillators stay at phase 0.
    runEngine (engine, in, EngineParameters (65), outL.data(), outR.data(), true);

    EXPECT_EQ (outL, std::vector<float> (65, 7.0f));
    EXPECT_EQ (outR, std::vector<float> (65, 7.0f));
    for (const auto& lfo : engine.lfos)
        EXPECT_EQ (lfo.phase, 0.0f);
}

TEST (ReverbEngine, OneOutputLeavesTheRightTankAlone)
{
    ReverbEngine engine;
    engine.prepare (rate, 512);
    // Marks the right offsets, so the test also sees whether the engine computes them when there
    // is no right output.
    std::fill_n (engine.offsetRightBuffer, 512, 7.0f);
    std::vector<float> in (512, 0.0f), outL (512);
    in[0] = 1.0f;
    runEngine (engine, in, EngineParameters (512), outL.data(), nullptr, false);

    // The left tank has written one position per sample of the block.
    EXPECT_EQ (engine.leftTank.lines[0].writeIndex, 512);
    for (const auto& line : engine.rightTank.lines)
        ASSERT_EQ (line.writeIndex, 0);
    EXPECT_EQ (std::vector<float> (engine.offsetRightBuffer, engine.offsetRightBuffer + 512), std::vector<float> (512, 7.0f));
}

TEST (ReverbEngine, WidthMovesTheTanksLinesApart)
{
    struct Case
    {
        float width;
        bool sidesEqual;
    };
    for (const Case c : { Case { 0.0f, true }, Case { 1.0f, false } })
    {
        ReverbEngine engine;
        engine.prepare (rate, 4096);
        EngineParameters p (4096);
        std::fill (p.width.begin(), p.width.end(), c.width);
        std::vector<float> in (4096, 0.0f), outL (4096), outR (4096);
        in[0] = 1.0f;
        runEngine (engine, in, p, outL.data(), outR.data(), true);

        // Both channels get the same input and settings, so at width 0 the sides must agree sample
        // for sample.
        EXPECT_EQ (outL == outR, c.sidesEqual) << c.width;
        // Even lines of the left tank grow by the offset, odd lines shrink; the right tank does the reverse.
        EXPECT_NEAR (engine.leftTank.lineTimes[0] - engine.rightTank.lineTimes[0], 0.002f * c.width, 1e-7f);
        EXPECT_NEAR (engine.leftTank.lineTimes[5] - engine.rightTank.lineTimes[5], -0.002f * c.width, 1e-7f);
    }
}

TEST (ReverbEngine, ResetClearsTheTanksButNotTheModulationPhase)
{
    ReverbEngine engine;
    engine.prepare (rate, 4096);
    // A constant 0.5 fills the lines, so anything left after the reset would sound in the silent
    // block that follows.
    std::vector<float> in (4096, 0.5f), out (4096);
    runEngine (engine, in, EngineParameters (4096), out.data(), nullptr, false);
    const float phase = engine.lfos[0].phase;
    engine.reset();

    EXPECT_EQ (engine.lfos[0].phase, phase);
    std::fill (in.begin(), in.end(), 0.0f);
    runEngine (engine, in, EngineParameters (4096), out.data(), nullptr, false);
    EXPECT_EQ (out, std::vector<float> (4096, 0.0f));
}

// Whichever allocation of prepare fails, process never writes through a
// missing array; without its own arrays the engine leaves its outputs alone
// (a tank missing a line carries on with the others).
TEST (ReverbEngine, ObjectsMissingAnyOfTheirMemoryProcessSafely)
{
    if (! allocation_hooks::available())
        GTEST_SKIP() << "the sanitizer's allocator replaces the hooks";

    // Each pass lets the failure strike one allocation later, starting with the first, and the
    // loop ends once both prepare calls finish without reaching it.
    for (long failAt = 0;; ++failAt)
    {
        ReverbEngine engine;
        AllpassDiffuser diffuser;
        {
            // The inner scope ends the watch before the vectors and messages below allocate memory
            // of their own.
            allocation_hooks::Watch watch (failAt);
            engine.prepare (rate, 256);
            diffuser.prepare (rate, 256);
            if (! watch.failed())
                break;
        }
        // One failed allocation belongs to one of the two objects, so they cannot both report
        // themselves prepared.
        EXPECT_FALSE (engine.isPrepared() && diffuser.isPrepared()) << failAt;

        const std::vector<float> in (256, 0.5f), size (256, 0.5f);
        std::vector<float> outL (256, 7.0f), outR (256, 7.0f);
        runEngine (engine, in, EngineParameters (256), outL.data(), outR.data(), true);
        // Without this buffer the engine must not touch its outputs. When it exists, the missing
        // memory lies elsewhere and the engine may write, so no values are checked.
        if (engine.feedbackBuffer == nullptr)
        {
            EXPECT_EQ (outL, std::vector<float> (256, 7.0f)) << failAt;
        }
        // Nothing is compared here; the call has to return without writing through a null pointer.
        diffuser.process (in.data(), in.data(), size.data(), 0.35f, outL.data(), outR.data(), 256);
    }
}
