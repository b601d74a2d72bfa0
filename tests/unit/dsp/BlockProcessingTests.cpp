/*
 * Runs the whole processor on noise, impulses and silence and checks its routing, parameter
 * scaling, resets, handling of bad values and memory use. Rig prepares a processor for a bus
 * layout, stores raw parameter values and feeds audio through processBlock in place, while
 * SignalPathProbe reads internal state that the output does not show. Many tests render the same
 * seeded noise twice and demand exactly equal samples, so both renderings have to start from the
 * same state. A fresh processor ramps its parameters up from zero; settledOutput resets it first
 * so that the targets hold from the first sample.
 */
#include "AllocationHooks.h"
#include "plugin/PluginConstants.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

// Read access to the processor's signal objects.
struct SignalPathProbe
{
    // A reference, not a copy: the probe shows the live state and must not outlive the Rig it came
    // from.
    const OrvaneTemplateAudioProcessor& processor;

    const CrossfadeDelay& dryPreDelay (int side) const { return processor.dryPreDelay[(size_t) side]; }
    const CrossfadeDelay& wetPreDelay (int side) const { return processor.wetPreDelay[(size_t) side]; }
    const AllpassDiffuser& diffuser() const { return processor.diffuser; }
    const ReverbEngine& reverb() const { return processor.reverb; }
    const ParameterSmoother& smoother (int k) const { return processor.smoothers[(size_t) k]; }
};

namespace
{
using Set = juce::AudioChannelSet;
constexpr double rate = 48000.0;

struct Setting
{
    // Also a reference, so the string has to outlive the Setting; the tests pass the ids from
    // PluginConstants.
    const juce::String& id;
    float value;
};

// A prepared processor whose parameters are set through the parameter store's plain values.
struct Rig
{
    std::unique_ptr<OrvaneTemplateAudioProcessor> processor = std::make_unique<OrvaneTemplateAudioProcessor>();

    explicit Rig (const Set& in = Set::stereo(), const Set& out = Set::stereo(), int blockSize = 512,
                  std::initializer_list<Setting> settings = {})
    {
        // The layout comes before prepareToPlay, which sizes the processor for it. The settings
        // are stored last, so a Rig that is not reset still has to ramp to them.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        EXPECT_TRUE (processor->setBusesLayout (layout));
        processor->prepareToPlay (rate, blockSize);
        for (const auto& setting : settings)
            set (setting.id, setting.value);
    }

    // Storing into the raw atomic bypasses the parameter's range, which lets tests pass
    // out-of-range values, NaN and infinity. The id must name an existing parameter, since the
    // lookup yields a null pointer otherwise.
    void set (const juce::String& id, float value) { processor->parameters.getRawParameterValue (id)->store (value); }

    // Runs the input through in blocks of blockSize; the result has the processor's output channels.
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize)
    {
        // processBlock works in place, so the buffer needs room for the wider side: mono to stereo
        // gets two channels, of which only the first is filled with input.
        const int channels = juce::jmax (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
        juce::AudioBuffer<float> output (channels, input.getNumSamples());
        output.clear();
        for (int c = 0; c < processor->getTotalNumInputChannels(); ++c)
            output.copyFrom (c, 0, input, c, 0, input.getNumSamples());

        juce::MidiBuffer midi;
        for (int start = 0; start < input.getNumSamples(); start += blockSize)
        {
            // The block points into output's own memory, so the processor's result lands there
            // without a copy. The last block may be shorter: 805 samples in blocks of 256 end with
            // one of 37.
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), channels, start,
                                            juce::jmin (blockSize, input.getNumSamples() - start));
            processor->processBlock (block, midi);
        }
        return output;
    }

    SignalPathProbe probe() const { return { *processor }; }
};

juce::AudioBuffer<float> noise (int channels, int n, int seed = 7)
{
    // The fixed seed makes equal calls return equal signals. Channels are filled one after the
    // other, so channel 0 of noise (2, n) is the same as that of noise (1, n).
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channels, n);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
    return buffer;
}

std::vector<float> channel (const juce::AudioBuffer<float>& buffer, int c)
{
    // Returns a copy, which lets the tests compare whole channels with ==. That comparison is
    // exact, and a NaN in either channel makes it fail.
    return { buffer.getReadPointer (c), buffer.getReadPointer (c) + buffer.getNumSamples() };
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (float x : channel (buffer, c))
            if (! std::isfinite (x))
                return false;
    return true;
}

bool isSilent (const std::vector<float>& x)
{
    // Exact zeros are required, not merely quiet samples; negative zero also passes.
    return std::all_of (x.begin(), x.end(), [] (float v) { return v == 0.0f; });
}

// Output of a processor that was reset after its settings, so every ramp starts at its target.
juce::AudioBuffer<float> settledOutput (std::initializer_list<Setting> settings, const Set& in = Set::stereo(),
                                        const Set& out = Set::stereo(), int n = 9600)
{
    Rig rig (in, out, 512, settings);
    // The reset must follow the settings, or the ramps would be placed on the default values
    // instead.
    rig.processor->reset();
    return rig.run (noise (in.size(), n), 512);
}
} // namespace

TEST (BlockProcessing, MonoToMonoLeavesEveryRightHandObjectAlone)
{
    Rig rig (Set::mono(), Set::mono());
    const auto out = rig.run (noise (1, 4096), 512);
    const auto probe = rig.probe();

    // The output has to differ from its input, so that the untouched right-hand side below cannot
    // simply mean that nothing was processed.
    EXPECT_NE (channel (out, 0), channel (noise (1, 4096), 0));
    // The write index moves by one for each sample, so eight blocks of 512 leave it at 4096, while
    // a delay that was never run still stands at 0.
    EXPECT_EQ (probe.dryPreDelay (0).writeIndex, 4096);
    EXPECT_EQ (probe.wetPreDelay (0).writeIndex, 4096);
    EXPECT_EQ (probe.dryPreDelay (1).writeIndex, 0);
    EXPECT_EQ (probe.wetPreDelay (1).writeIndex, 0);
    for (const auto& stage : probe.diffuser().rightStages)
        EXPECT_EQ (stage.writeIndex, 0);
    for (const auto& line : probe.reverb().rightTank.lines)
        EXPECT_EQ (line.writeIndex, 0);
}

TEST (BlockProcessing, MonoToStereoFeedsBothSidesFromTheOneInput)
{
    struct Case
    {
        float width;
        bool sidesEqual;
    };
    for (const Case c : { Case { 0.0f, true }, Case { 180.0f, false } })
    {
        Rig rig (Set::mono(), Set::stereo(), 512, { { PluginConstants::widthId, c.width } });
        juce::AudioBuffer<float> buffer (2, 4096);
        buffer.copyFrom (0, 0, noise (1, 4096), 0, 0, 4096);
        buffer.clear (1, 0, 4096); // whatever the host leaves in channel 1 is not input
        juce::MidiBuffer midi;
        for (int start = 0; start < 4096; start += 512)
        {
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, 512);
            rig.processor->processBlock (block, midi);
        }

        // Only the engine's width sets the two sides apart.
        EXPECT_FALSE (isSilent (channel (buffer, 1)));
        EXPECT_EQ (channel (buffer, 0) == channel (buffer, 1), c.sidesEqual) << c.width;
    }
}

TEST (BlockProcessing, StereoToStereoKeepsEachSideToItsOwnInput)
{
    // The reverb may carry sound from one side to the other, so it is muted here. Its gain ramps
    // from 0 to a target of 0 and therefore never opens.
    Rig rig (Set::stereo(), Set::stereo(), 512, { { PluginConstants::returnId, 0.0f } });
    auto input = noise (2, 4096);
    input.clear (1, 0, 4096);
    const auto out = rig.run (input, 512);

    EXPECT_FALSE (isSilent (channel (out, 0)));
    EXPECT_TRUE (isSilent (channel (out, 1)));
}

TEST (BlockProcessing, ParametersBecomeClampedScaledTargets)
{
    struct Case
    {
        const juce::String& id;
        int index;
        float value;
        // Compared for exact equality, so the products in the table are written as float
        // expressions rather than as rounded decimals.
        float target;
    };
    // PreDelay goes from milliseconds to seconds: 0.4 is first lifted to 1 and gives 0.001, while
    // 1500 is cut to 1000 and gives 1. Width 90 becomes 0.5, Decay 65 becomes the fourth root of
    // 0.65, about 0.898, and a Return of -3 stops at 0. The index is the parameter's place among
    // the smoothers.
    const Case cases[] = {
        { PluginConstants::preDelayId, 0, 0.4f, 0.001f },
        { PluginConstants::preDelayId, 0, -0.4f, -0.001f },
        { PluginConstants::preDelayId, 0, 0.0f, 0.0f },
        { PluginConstants::preDelayId, 0, 1500.0f, 1000.0f * 0.001f },
        { PluginConstants::diffusionId, 1, 30.0f, 30.0f * 0.01f },
        { PluginConstants::widthId, 3, 90.0f, 0.5f },
        { PluginConstants::decayId, 4, 65.0f, std::pow (0.65f, 0.25f) },
        { PluginConstants::decayId, 4, 0.0f, 0.0f },
        { PluginConstants::decayId, 4, 100.0f, 1.0f },
        { PluginConstants::dampingId, 5, -100.0f, -1.0f },
        { PluginConstants::frequencyId, 6, 5.0f, 2.5f },
        { PluginConstants::frequencyId, 6, 0.01f, 0.01f },
        { PluginConstants::returnId, 10, -3.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        Rig rig (Set::stereo(), Set::stereo(), 64, { { c.id, c.value } });
        // With the ramps placed on their targets, a single block of 64 samples is enough; without
        // the reset, current would still be on its way up from zero.
        rig.processor->reset();
        rig.run (noise (2, 64), 64);
        EXPECT_EQ (rig.probe().smoother (c.index).current, c.target) << c.id << " " << c.value;
    }
}

// A positive PreDelay moves only the reverb, a negative one only the dry signal;
// below one millisecond it acts as one.
TEST (BlockProcessing, PreDelayBelowOneMillisecondActsAsOneOnItsPath)
{
    struct Case
    {
        float preDelay;
        float actsAs;
        bool movesReverb;
    };
    for (const Case c : { Case { 0.4f, 1.0f, true }, Case { -0.4f, -1.0f, false } })
    {
        // For a positive PreDelay the dry path is muted to hear the reverb alone, and the reverb
        // is muted in the last check to hear the dry path alone. For a negative one the roles
        // swap.
        const auto& silenced = c.movesReverb ? PluginConstants::inputId : PluginConstants::returnId;
        const auto& other = c.movesReverb ? PluginConstants::returnId : PluginConstants::inputId;
        auto path = [&] (const juce::String& muted, float preDelay)
        { return settledOutput ({ { muted, 0.0f }, { PluginConstants::preDelayId, preDelay } }); };

        const auto moved = path (silenced, c.preDelay);
        EXPECT_EQ (channel (moved, 1), channel (path (silenced, c.actsAs), 1)) << c.preDelay;
        // Guards the equality above, which would also hold if PreDelay had no effect at all.
        EXPECT_NE (channel (moved, 1), channel (path (silenced, 0.0f), 1)) << c.preDelay;
        // The path that is not supposed to move must match a PreDelay of 0 sample for sample.
        EXPECT_EQ (channel (path (other, c.preDelay), 1), channel (path (other, 0.0f), 1)) << c.preDelay;
    }
}

TEST (BlockProcessing, FrequencyAboveTwoAndAHalfHertzSoundsAsTwoAndAHalf)
{
    const auto fast = settledOutput ({ { PluginConstants::frequencyId, 5.0f } });
    EXPECT_EQ (channel (fast, 0), channel (settledOutput ({ { PluginConstants::frequencyId, 2.5f } }), 0));
    // Shows that Frequency is audible within this length of signal; otherwise the equality above
    // would prove nothing about the limit.
    EXPECT_NE (channel (fast, 0), channel (settledOutput ({ { PluginConstants::frequencyId, 1.0f } }), 0));
}

TEST (BlockProcessing, LevelsAtZeroRemoveTheirPath)
{
    using namespace PluginConstants;
    const auto dryOnly = settledOutput ({ { returnId, 0.0f } });

    // Send 0: nothing enters the reverb, so what is left is the dry path.
    EXPECT_EQ (channel (settledOutput ({ { sendId, 0.0f } }), 0), channel (dryOnly, 0));

    // Input 0: what is left is the reverb, which the dry path completes to the full output.
    const auto full = settledOutput ({});
    const auto reverbOnly = settledOutput ({ { inputId, 0.0f } });
    // The two halves were rendered apart and are added here in float, so the sum can differ from
    // the full output by rounding and needs a tolerance.
    for (int i = 0; i < full.getNumSamples(); ++i)
        ASSERT_NEAR (reverbOnly.getSample (0, i) + dryOnly.getSample (0, i), full.getSample (0, i), 1e-5f) << i;

    // Send 0 after some input: the tail of the earlier input goes on.
    Rig rig;
    rig.run (noise (2, 4800), 512);
    // Closing Send stops new input to the reverb, and closing Input mutes the dry path, so
    // whatever still sounds at the end of the following second comes from the reverb's stored
    // signal.
    rig.set (sendId, 0.0f);
    rig.set (inputId, 0.0f);
    juce::AudioBuffer<float> silence (2, 48000);
    silence.clear();
    const auto tail = rig.run (silence, 512);
    EXPECT_GT (std::abs (tail.getSample (0, 47999)), 0.0f);
}

TEST (BlockProcessing, SmoothersRampFromZeroAfterConstructionAndJumpAfterReset)
{
    using namespace PluginConstants;
    juce::AudioBuffer<float> impulse (2, 64);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);

    // With Return at 0 only the dry impulse reaches the output. Both rigs get the same settings
    // and differ in the reset alone.
    Rig constructed (Set::stereo(), Set::stereo(), 64, { { returnId, 0.0f } });
    Rig reset (Set::stereo(), Set::stereo(), 64, { { returnId, 0.0f } });
    reset.processor->reset();

    // The dry impulse leaves the zero-delay tap scaled by its allpass coefficient.
    const float allpass = (1.0f - 0.1f) / (1.0f + 0.1f);
    EXPECT_NEAR (reset.run (impulse, 64).getSample (0, 0), allpass, 1e-6f);
    // The ramp has taken a single step from 0 when the impulse arrives, so the gain on that sample
    // equals the smoothing coefficient.
    EXPECT_NEAR (constructed.run (impulse, 64).getSample (0, 0), allpass * constructed.probe().smoother (0).coefficient, 1e-9f);
}

TEST (BlockProcessing, OverlongBlockSoundsAsTheHostHadSplitIt)
{
    // That is 805 samples, more than three times the prepared 256. One rig gets them in a single
    // call, the other as 256, 256, 256 and 37, and the results must match exactly.
    const auto input = noise (2, 3 * 256 + 37);
    Rig whole (Set::stereo(), Set::stereo(), 256);
    Rig split (Set::stereo(), Set::stereo(), 256);

    const auto out = whole.run (input, input.getNumSamples());
    EXPECT_TRUE (allFinite (out));
    const auto expected = split.run (input, 256);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (channel (out, c), channel (expected, c));
}

TEST (BlockProcessing, NonFiniteParameterActsAsItsDefault)
{
    // Each of the eleven parameters is tried with three bad values, making 33 renderings, and each
    // is compared with one rendering at the defaults.
    const juce::String* ids[] = { &PluginConstants::preDelayId, &PluginConstants::diffusionId, &PluginConstants::sizeId,
                                  &PluginConstants::widthId,    &PluginConstants::decayId,     &PluginConstants::dampingId,
                                  &PluginConstants::frequencyId, &PluginConstants::depthId,    &PluginConstants::inputId,
                                  &PluginConstants::sendId,     &PluginConstants::returnId };
    const auto reference = settledOutput ({}, Set::stereo(), Set::stereo(), 2048);

    for (const auto* id : ids)
        for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity() })
        {
            const auto out = settledOutput ({ { *id, bad } }, Set::stereo(), Set::stereo(), 2048);
            ASSERT_TRUE (allFinite (out)) << *id << " " << bad;
            EXPECT_EQ (channel (out, 0), channel (reference, 0)) << *id << " " << bad;
        }
}

TEST (BlockProcessing, RepeatedPrepareNeitherGrowsMemoryNorKeepsTheTail)
{
    Rig rig;
    rig.run (noise (2, 4800), 512);

    if (allocation_hooks::available())
    {
        // The first release of a large block moves the C heap's mapping threshold; watch from the second.
        rig.processor->prepareToPlay (rate, 512);
        allocation_hooks::Watch watch;
        // Each call replaces the buffers of the one before. Memory that was kept would add up over
        // the four rounds and leave a positive balance.
        for (int k = 0; k < 4; ++k)
            rig.processor->prepareToPlay (rate, 512);
        EXPECT_EQ (watch.netBytes(), 0);
    }
    else
        rig.processor->prepareToPlay (rate, 512);

    // The noise sent in before the prepare must be gone: with silent input, one leftover sample in
    // a delay line would show up as a value other than zero.
    juce::AudioBuffer<float> silence (2, 4800);
    silence.clear();
    const auto out = rig.run (silence, 512);
    EXPECT_TRUE (isSilent (channel (out, 0)));
    EXPECT_TRUE (isSilent (channel (out, 1)));
}

TEST (BlockProcessing, ProcessBlockAllocatesNothing)
{
    if (! allocation_hooks::available())
        GTEST_SKIP() << "the sanitizer's allocator replaces the hooks";

    for (const auto& layout : { std::pair { Set::mono(), Set::mono() }, std::pair { Set::mono(), Set::stereo() },
                                std::pair { Set::stereo(), Set::stereo() } })
    {
        Rig rig (layout.first, layout.second, 256, { { PluginConstants::dampingId, 40.0f } });
        // Made before the Watch starts, because the buffer allocates too. It has two channels in
        // all three layouts, so the mono one leaves the second unused.
        juce::AudioBuffer<float> buffer = noise (2, 256);
        juce::MidiBuffer midi;
        allocation_hooks::Watch watch;
        for (int k = 0; k < 8; ++k)
        {
            // The store runs under the Watch as well, so the expected count of 0 covers the
            // parameter lookup along with the processing. Size goes from 0 to 70 in steps of 10,
            // one step per block.
            rig.set (PluginConstants::sizeId, 10.0f * (float) k); // moving parameters take the ramping path
            rig.processor->processBlock (buffer, midi);
        }
        EXPECT_EQ (watch.allocations(), 0) << layout.second.getDescription();
    }
}

TEST (BlockProcessing, WithoutItsMemoryTheProcessorWritesSilence)
{
    if (! allocation_hooks::available())
        GTEST_SKIP() << "the sanitizer's allocator replaces the hooks";

    Rig rig;
    // Fails the first allocation of prepareToPlay, then the second, and so on. The loop has no
    // fixed end: if a prepare needs n allocations, rounds 0 to n - 1 each lose one, and round n
    // finishes without a failure and leaves the loop. The same rig is used throughout, so each
    // prepare also has to cope with what the failed one before it left behind.
    for (long failAt = 0;; ++failAt)
    {
        {
            // The inner scope ends the Watch before the audio runs. Otherwise the allocations made
            // by noise and run would be counted too, and one of them could be the one to fail.
            allocation_hooks::Watch watch (failAt);
            rig.processor->prepareToPlay (rate, 512);
            if (! watch.failed())
                break;
        }
        // 1100 samples exceed the prepared 512, so the overlong case is covered in this state as
        // well. The buffer holds the noise when processBlock gets it, so silence proves that the
        // processor overwrote it.
        const auto out = rig.run (noise (2, 1100), 1100);
        ASSERT_TRUE (isSilent (channel (out, 0)) && isSilent (channel (out, 1))) << "allocation " << failAt << " failed";
    }
}

TEST (BlockProcessing, ZeroBlockSizeWritesSilence)
{
    Rig rig (Set::stereo(), Set::stereo(), 0);
    // The host announced blocks of 0 samples but delivers 300. The input must not pass through, so
    // the noise in the buffer has to be replaced by zeros.
    const auto out = rig.run (noise (2, 300), 300);
    EXPECT_TRUE (isSilent (channel (out, 0)));
    EXPECT_TRUE (isSilent (channel (out, 1)));
}

namespace
{
// Energy in dB of each band of the signal's spectrum (a plain radix-2 transform of the first
// power-of-two samples).
std::vector<double> bandEnergies (const std::vector<float>& signal, const std::vector<double>& edgesHz)
{
    // Finds the largest power of two that fits: 48000 samples give 32768, and the rest are
    // ignored. The signal must hold at least one sample.
    size_t size = 1;
    while (size * 2 <= signal.size())
        size *= 2;

    std::vector<std::complex<double>> x (signal.begin(), signal.begin() + (std::ptrdiff_t) size);
    // Puts the samples into bit-reversed order. j is the mirror image of i, counted up by adding
    // one at the top bit and carrying downwards: for size 8, i = 1, 2, 3 gives j = 4, 2, 6.
    // Swapping only when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < size; ++i)
    {
        size_t bit = size >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (x[i], x[j]);
    }
    // Each pass joins neighbouring transforms of half the length into one, until a single
    // transform spans the whole array.
    for (size_t length = 2; length <= size; length *= 2)
    {
        const auto w = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi / (double) length);
        for (size_t start = 0; start < size; start += length)
        {
            std::complex<double> wk = 1.0;
            for (size_t k = 0; k < length / 2; ++k, wk *= w)
            {
                // Both inputs are read before either result is stored, since the results go back
                // to the same two places.
                const auto a = x[start + k];
                const auto b = x[start + k + length / 2] * wk;
                x[start + k] = a + b;
                x[start + k + length / 2] = a - b;
            }
        }
    }

    std::vector<double> energies;
    for (size_t band = 0; band + 1 < edgesHz.size(); ++band)
    {
        double energy = 0.0;
        // For real input the upper half of the spectrum mirrors the lower, so the bins up to size
        // / 2 suffice. With 32768 samples they lie about 1.46 Hz apart.
        for (size_t k = 0; k <= size / 2; ++k)
        {
            const double hz = (double) k * rate / (double) size;
            // A band includes its lower edge but not its upper one, so a bin on a shared edge is
            // counted once. The bin at exactly 24000 Hz falls outside a last band that ends there.
            if (hz >= edgesHz[band] && hz < edgesHz[band + 1])
                energy += std::norm (x[k]);
        }
        // The small constant keeps the logarithm finite: an empty band gives -300 dB. The energies
        // are not scaled by the transform size, so only signals with the same size can be
        // compared.
        energies.push_back (10.0 * std::log10 (energy + 1e-30));
    }
    return energies;
}
} // namespace

// A host resets the plug-in when it stops; the same settings must then sound as before. The
// ramps of a fresh instance have to end exactly on their targets, where a reset puts them.
TEST (BlockProcessing, ResetAndFreshInstancesGiveTheSameTail)
{
    // Six edges make five bands.
    const std::vector<double> edgesHz = { 20.0, 1000.0, 4000.0, 12000.0, 20000.0, 24000.0 };
    const int second = (int) rate;

    // One second of silence (the fresh ramps settle), a burst of noise, then the tail.
    juce::AudioBuffer<float> input (2, 4 * second);
    input.clear();
    const auto burst = noise (2, second / 4);
    for (int c = 0; c < 2; ++c)
        input.copyFrom (c, second, burst, c, 0, burst.getNumSamples());

    // The oscillators run on through a reset, and a fresh instance's Frequency ramps up from 0,
    // so the two would modulate in other phases: without modulation only the ramps differ.
    const std::initializer_list<Setting> settings = { { PluginConstants::depthId, 0.0f } };
    Rig fresh (Set::stereo(), Set::stereo(), 512, settings);
    Rig reset (Set::stereo(), Set::stereo(), 512, settings);
    // Only this rig is reset; the other one has to reach the same values by ramping during the
    // second of silence.
    reset.processor->reset();
    const auto freshOut = fresh.run (input, 512);
    const auto resetOut = reset.run (input, 512);

    for (int c = 0; c < 2; ++c)
    {
        const auto lastSecond = [&] (const juce::AudioBuffer<float>& out)
        {
            const auto x = channel (out, c);
            // The burst ends 1.25 s into the 4 s, so the window starts 1.75 s after it, late
            // enough for a small difference in decay to have built up.
            return std::vector<float> (x.end() - second, x.end());
        };
        const auto freshBands = bandEnergies (lastSecond (freshOut), edgesHz);
        const auto resetBands = bandEnergies (lastSecond (resetOut), edgesHz);
        // 0.2 dB is a difference of about 5 percent in energy.
        for (size_t band = 0; band < freshBands.size(); ++band)
            EXPECT_NEAR (freshBands[band], resetBands[band], 0.2) << "channel " << c << ", from " << edgesHz[band] << " Hz";
    }
}

// An upstream fault must not silence the reverb for good: a NaN or an infinity enters as 0,
// and every finite sample keeps its bits.
TEST (BlockProcessing, NonFiniteInputSampleEntersAsZero)
{
    auto faulty = noise (2, 9600);
    auto clean = faulty;
    faulty.setSample (0, 1000, std::numeric_limits<float>::quiet_NaN());
    faulty.setSample (1, 3000, std::numeric_limits<float>::infinity());
    clean.setSample (0, 1000, 0.0f);
    clean.setSample (1, 3000, 0.0f);

    // The mono rig takes channel 0 alone, so it meets the NaN but not the infinity, which sits in
    // channel 1.
    for (const auto& [in, out] : { std::pair { Set::stereo(), Set::stereo() }, std::pair { Set::mono(), Set::mono() } })
    {
        Rig withFault (in, out);
        Rig withZero (in, out);
        const auto faultyOut = withFault.run (faulty, 512);
        const auto cleanOut = withZero.run (clean, 512);

        EXPECT_TRUE (allFinite (faultyOut)) << in.getDescription();
        // Compares bits rather than values, so even a zero with the other sign would count as a
        // difference.
        for (int c = 0; c < out.size(); ++c)
            EXPECT_EQ (0, std::memcmp (faultyOut.getReadPointer (c), cleanOut.getReadPointer (c), sizeof (float) * 9600))
                << in.getDescription() << ", channel " << c;
    }
}

TEST (BlockProcessing, EmptyBlockDoesNothing)
{
    // Left without a reset, so its ramps are still moving; an empty block that advanced them by
    // even one step would shift the output that follows.
    Rig rig;
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    rig.processor->processBlock (empty, midi);

    // The stream goes on as if the empty block had not been there.
    Rig reference;
    const auto input = noise (2, 2048);
    const auto expected = reference.run (input, 512);
    const auto actual = rig.run (input, 512);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (channel (expected, c), channel (actual, c));
}
