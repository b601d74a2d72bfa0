// The optimised signal path against the plain per-sample one kept in
// reference/: every output sample must be the same float, to the bit.

#include "KernelChoice.h"
#include "dsp/Kernels.h"
#include "plugin/PluginConstants.h"
#include "plugin/PluginProcessor.h"
#include "reference/SignalPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using Set = juce::AudioChannelSet;
using Values = std::array<float, reference::SignalPath::numParameters>;

// Index k means the same parameter here, in schedules, in defaults and in the values given to the
// plain path, so these orders must change together. Index 5 is Damping.
const juce::String* const parameterIds[] = { &PluginConstants::preDelayId, &PluginConstants::diffusionId, &PluginConstants::sizeId,
                                             &PluginConstants::widthId,    &PluginConstants::decayId,     &PluginConstants::dampingId,
                                             &PluginConstants::frequencyId, &PluginConstants::depthId,    &PluginConstants::inputId,
                                             &PluginConstants::sendId,     &PluginConstants::returnId };

// Each parameter's range, a little beyond it where the clamps act.
const std::pair<float, float> schedules[] = { { -1100.0f, 1100.0f }, { 0.0f, 100.0f }, { -5.0f, 105.0f }, { 0.0f, 180.0f },
                                              { 0.0f, 100.0f },      { -100.0f, 100.0f }, { 0.0f, 5.0f }, { 0.0f, 100.0f },
                                              { 0.0f, 100.0f },      { 0.0f, 100.0f },   { 0.0f, 100.0f } };

const Values defaults = { 100.0f, 50.0f, 50.0f, 180.0f, 65.0f, 0.0f, 1.0f, 25.0f, 100.0f, 100.0f, 35.0f };

// Copying the bytes reads the bit pattern without the undefined behaviour of a cast between
// pointer types.
std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

// Index of the first sample whose bits differ, or -1.
long firstDifference (const float* a, const float* b, int n)
{
    // Comparing bits tells -0.0 from 0.0, which == calls equal, and accepts two NaNs of the same
    // pattern, which == never does.
    for (int i = 0; i < n; ++i)
        if (bitsOf (a[i]) != bitsOf (b[i]))
            return i;
    return -1;
}

struct Scenario
{
    const char* name;
    Set in, out;
    double rate;
    double seconds;
};

// Runs the plug-in and the plain path side by side on noise, with blocks of
// 1 to 4096 samples, parameters jumping between blocks and now and then a reset.
void expectSameOutput (const Scenario& s)
{
    // Equal to the largest entry of sizes, so no block exceeds what both sides were prepared for.
    constexpr int maxBlock = 4096;
    OrvaneTemplateAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (s.in);
    layout.outputBuses.add (s.out);
    ASSERT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (s.rate, maxBlock);
    reference::SignalPath plain;
    plain.prepare (s.rate, maxBlock);

    const int channels = s.out.size();
    const int numIn = s.in.size();
    // The fixed seed replays the same block sizes, values and noise for each kernel set, so a
    // failure can be repeated.
    std::mt19937 random (1234);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    const std::vector<int> sizes = { 1, 2, 3, 7, 8, 9, 31, 64, 100, 255, 512, 513, 1024, 2047, 4096 };

    Values values = defaults;
    juce::AudioBuffer<float> buffer (channels, maxBlock);
    std::vector<std::vector<float>> expected ((size_t) channels, std::vector<float> (maxBlock));
    juce::MidiBuffer midi;

    // 3 s at 48 kHz gives 144000 samples. The loop tests this only between blocks, so the last
    // block may run past it.
    const long total = static_cast<long> (s.seconds * s.rate);
    long done = 0;
    for (int block = 0; done < total; ++block)
    {
        const int n = sizes[random() % sizes.size()];

        // Now one parameter, now all of them; Damping back to exactly 0 at times.
        const auto changes = random() % 4;
        // With changes at 0 every value is redrawn. At 1 each value has its own 1 in 11 chance, so
        // a block may change none or several. At 2 or 3 they stay.
        for (size_t k = 0; k < values.size(); ++k)
            if (changes == 0 || (changes == 1 && random() % values.size() == k))
                values[k] = std::uniform_real_distribution<float> (schedules[k].first, schedules[k].second) (random);
        // A random draw hardly ever gives exactly 0, the one damping value at which the tank skips
        // its filters.
        if (random() % 5 == 0)
            values[5] = 0.0f;
        // Storing into the raw value goes round the parameter's own range, so a pre-delay of 1100
        // reaches the processing code, as it does on the plain side through values.
        for (size_t k = 0; k < values.size(); ++k)
            processor.parameters.getRawParameterValue (*parameterIds[k])->store (values[k]);

        // Both sides must reset before the same block, because a reset also makes the smoothers
        // jump to their next targets.
        if (block > 0 && random() % 97 == 0)
        {
            processor.reset();
            plain.reset();
        }

        buffer.setSize (channels, n, false, false, true);
        // For mono to stereo, channel 1 starts as zeros, and the plain path feeds its right side
        // from channel 0 instead.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, c < numIn ? sample (random) : 0.0f);
        float* plainChannels[2] = {};
        for (int c = 0; c < channels; ++c)
        {
            // Both sides work in place, so the noise is copied before processBlock overwrites it.
            std::copy_n (buffer.getReadPointer (c), n, expected[(size_t) c].data());
            plainChannels[c] = expected[(size_t) c].data();
        }

        processor.processBlock (buffer, midi);
        {
            // Flushing denormals to zero changes result bits, so it must be on while the plain
            // path runs.
            juce::ScopedNoDenormals noDenormals;
            plain.process (plainChannels, numIn, channels, n, values);
        }

        for (int c = 0; c < channels; ++c)
        {
            const long at = firstDifference (buffer.getReadPointer (c), expected[(size_t) c].data(), n);
            // The reported sample counts from the start of the scenario: with 512 samples done, a
            // difference at 3 is sample 515.
            ASSERT_EQ (at, -1) << s.name << ": channel " << c << ", sample " << done + at << " (block of " << n << ")";
        }
        done += n;
    }
}
} // namespace

TEST (SignalPathIdentity, EveryLayoutRateAndBlockSizeGivesThePlainPathsSamples)
{
    // At Size 0 the tank's shortest line lasts 6 ms before the offset: 48 samples at 8 kHz, but
    // 288 at 48 kHz.
    const Scenario scenarios[] = {
        { "stereo 48 kHz", Set::stereo(), Set::stereo(), 48000.0, 3.0 },
        { "mono 44.1 kHz", Set::mono(), Set::mono(), 44100.0, 3.0 },
        { "mono to stereo 96 kHz", Set::mono(), Set::stereo(), 96000.0, 2.0 },
        // Lines short enough that some runs must go sample by sample.
        { "stereo 8 kHz", Set::stereo(), Set::stereo(), 8000.0, 4.0 },
    };

    for (const auto& scenario : scenarios)
    {
        forEachKernelSet ([&scenario] {
            SCOPED_TRACE (testing::Message() << scenario.name << ", " << kernels().name << " kernels");
            expectSameOutput (scenario);
        });
        // A failed ASSERT leaves only expectSameOutput, so the test has to stop itself before the
        // next scenario.
        if (HasFatalFailure())
            return;
    }
}
