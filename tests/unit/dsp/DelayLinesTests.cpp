/*
 * Drives a DelayBuffer sample by sample and a ModulatedAllpass block by block, and compares the
 * outputs with values known in advance or with a second object given equivalent settings. Both
 * objects need a prepare with the sample rate before they process sound, and both carry their
 * history from call to call, so a fresh object is built wherever an earlier signal would disturb
 * the result. At the power-of-two rate the delays convert to samples without rounding, which lets
 * the comparisons demand exact equality.
 */
#include "dsp/DelayLines.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// At 1024 Hz every whole number of samples is an exact number of seconds.
constexpr float exactRate = 1024.0f;

// Counts 1, 2, 3 and so on, so a read that is off by one position gives a wrong value, and no
// value equals the zeros of an empty line.
std::vector<float> distinctRamp (int n)
{
    std::vector<float> x (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t> (i)] = static_cast<float> (i + 1);
    return x;
}

std::vector<float> runLine (DelayBuffer& line, const std::vector<float>& input, float delaySeconds)
{
    std::vector<float> out;
    for (float x : input)
        out.push_back (line.processSample (x, delaySeconds));
    return out;
}

// process takes one delay per sample, so the constant is spread over an array as long as the
// input.
std::vector<float> runStage (ModulatedAllpass& stage, const std::vector<float>& input, float delaySeconds, float g)
{
    const std::vector<float> delays (input.size(), delaySeconds);
    std::vector<float> out (input.size());
    stage.process (input.data(), delays.data(), g, out.data(), static_cast<int> (input.size()));
    return out;
}
} // namespace

TEST (DelayLines, WholeSampleDelaysReturnTheSampleWrittenThatManyStepsEarlier)
{
    const auto input = distinctRamp (5000);

    // A line keeps stored history up to maxSamples - 2 (2046 here), a stage up to its full maxSamples (512).
    for (int delay : { 0, 1, 7, 100, 2046 })
    {
        DelayBuffer line;
        line.prepare (exactRate);
        const auto out = runLine (line, input, static_cast<float> (delay) / exactRate);
        // Outputs before index delay precede the first input and are not checked; with a delay of
        // 100, out[100] must be input[0], which is 1.
        for (size_t i = static_cast<size_t> (delay); i < input.size(); ++i)
            ASSERT_EQ (out[i], input[i - static_cast<size_t> (delay)]) << "line, delay " << delay << ", sample " << i;
    }

    for (int delay : { 0, 1, 7, 100, 512 })
    {
        ModulatedAllpass stage;
        stage.prepare (exactRate);
        // With a gain of 0 the stage is a plain delay, so its output can be held against the input
        // itself.
        const auto out = runStage (stage, input, static_cast<float> (delay) / exactRate, 0.0f);
        for (size_t i = static_cast<size_t> (delay); i < input.size(); ++i)
            ASSERT_EQ (out[i], input[i - static_cast<size_t> (delay)]) << "stage, delay " << delay << ", sample " << i;
    }
}

TEST (DelayLines, DelaysOutsideTheCapacityAreClamped)
{
    const auto input = distinctRamp (3000);
    struct Case
    {
        float delaySeconds;
        float actsAsSeconds;
    };

    // 2 s is 2048 samples at 1024 Hz, so the 3000 inputs run on past the line's whole length.
    for (const Case c : { Case { -0.25f, 0.0f }, Case { 10.0f, 2.0f } })
    {
        DelayBuffer clamped, reference;
        clamped.prepare (exactRate);
        reference.prepare (exactRate);
        EXPECT_EQ (runLine (clamped, input, c.delaySeconds), runLine (reference, input, c.actsAsSeconds)) << c.delaySeconds;
    }

    for (const Case c : { Case { -0.25f, 0.0f }, Case { 10.0f, 0.5f } })
    {
        ModulatedAllpass clamped, reference;
        clamped.prepare (exactRate);
        reference.prepare (exactRate);
        EXPECT_EQ (runStage (clamped, input, c.delaySeconds, 0.35f), runStage (reference, input, c.actsAsSeconds, 0.35f))
            << c.delaySeconds;
    }
}

TEST (DelayLines, AllpassAtZeroDelayPassesWithGainOnePlusG)
{
    ModulatedAllpass stage;
    stage.prepare (48000.0f);
    const auto out = runStage (stage, { 1.0f, 0.0f }, 0.0f, 0.35f);
    EXPECT_FLOAT_EQ (out[0], 1.35f);
}

TEST (DelayLines, AllpassInPlaceMatchesSeparateArrays)
{
    std::vector<float> input (4000), delays (4000);
    for (size_t i = 0; i < input.size(); ++i)
    {
        // Repeatable values from -1 to 1: i = 1 gives 7919 % 101 = 41, hence 41 / 50 - 1 = -0.18.
        input[i] = static_cast<float> ((i * 7919) % 101) / 50.0f - 1.0f;
        // The delay climbs from 2 ms to just under 3 ms, 96 to almost 144 samples, and drops back
        // after 333 samples.
        delays[i] = 0.002f + 0.001f * static_cast<float> (i % 333) / 333.0f;
    }

    ModulatedAllpass separate, inPlace;
    separate.prepare (48000.0f);
    inPlace.prepare (48000.0f);
    std::vector<float> out (input.size());
    separate.process (input.data(), delays.data(), 0.35f, out.data(), static_cast<int> (input.size()));
    auto buffer = input;
    // Each result overwrites its own input, so a stage that read an input after storing that
    // output would differ here.
    inPlace.process (buffer.data(), delays.data(), 0.35f, buffer.data(), static_cast<int> (buffer.size()));
    EXPECT_EQ (buffer, out);
}

TEST (DelayLines, SecondPrepareStartsFromSilence)
{
    DelayBuffer line;
    line.prepare (48000.0f);
    runLine (line, distinctRamp (1000), 0.01f);
    line.prepare (44100.0f);

    EXPECT_EQ (line.length, 88200);
    EXPECT_EQ (line.writeIndex, 0);
    // 0.01 s is 441 samples at the new rate, so the first outputs read positions not written since
    // the second prepare; these must hold zeros.
    for (float y : runLine (line, std::vector<float> (3000, 0.0f), 0.01f))
        ASSERT_EQ (y, 0.0f);
}

TEST (DelayLines, UnpreparedObjectsWriteNothing)
{
    DelayBuffer line;
    EXPECT_EQ (line.processSample (1.0f, 0.0f), 0.0f);

    ModulatedAllpass stage;
    // The 7 marks untouched memory: unlike the line, which returns 0, the unprepared stage must
    // leave its output as it found it.
    std::vector<float> out (4, 7.0f);
    const float in[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    const float delays[4] = {};
    stage.process (in, delays, 0.35f, out.data(), 4);
    EXPECT_EQ (out, std::vector<float> (4, 7.0f));
}
