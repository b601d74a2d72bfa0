// Real-time factor of the plug-in's processBlock (seconds of audio per second
// of CPU, counter "realtime"), with the framework's own reverb as a yardstick.

#include "plugin/PluginConstants.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>

#include <memory>
#include <vector>

namespace
{
enum class Layout
{
    stereo,
    monoToMono
};

std::vector<float> noise (int n, int seed)
{
    juce::Random random (seed);
    std::vector<float> x (static_cast<size_t> (n));
    for (auto& v : x)
        v = random.nextFloat() * 2.0f - 1.0f;
    return x;
}

void reportRealTime (benchmark::State& state, int samplesPerIteration, double sampleRate)
{
    state.counters["realtime"] =
        benchmark::Counter (samplesPerIteration / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

// Two values per parameter, swapped every block, so that every smoother ramps
// all the time and Damping changes every sample.
struct MovingParameters
{
    struct Swing
    {
        const char* id;
        float a, b;
    };
    const std::vector<Swing> swings { { "PreDelay", 20.0f, 60.0f }, { "Diffusion", 30.0f, 70.0f }, { "Size", 40.0f, 60.0f },
                                      { "Width", 90.0f, 180.0f },   { "Decay", 50.0f, 80.0f },     { "Damping", -50.0f, 50.0f },
                                      { "Frequency", 0.5f, 2.0f },  { "Depth", 10.0f, 40.0f },     { "Input", 80.0f, 100.0f },
                                      { "Send", 80.0f, 100.0f },    { "Return", 20.0f, 50.0f } };
    std::vector<std::atomic<float>*> values;
    bool flip = false;

    explicit MovingParameters (juce::AudioProcessorValueTreeState& parameters)
    {
        for (const auto& swing : swings)
            values.push_back (parameters.getRawParameterValue (swing.id));
    }

    void next()
    {
        flip = ! flip;
        for (size_t k = 0; k < swings.size(); ++k)
            values[k]->store (flip ? swings[k].a : swings[k].b);
    }
};

void processBlockBench (benchmark::State& state, double sampleRate, Layout layout, bool moving)
{
    const int blockSize = static_cast<int> (state.range (0));
    const int channels = layout == Layout::stereo ? 2 : 1;

    auto processor = std::make_unique<OrvaneTemplateAudioProcessor>();
    const auto set = layout == Layout::stereo ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono();
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (set);
    buses.outputBuses.add (set);
    processor->setBusesLayout (buses);
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);

    MovingParameters parameters (processor->parameters);
    const auto source = noise (blockSize * channels, 1);
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, 0, source.data() + c * blockSize, blockSize);
        if (moving)
            parameters.next();
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealTime (state, blockSize, sampleRate);
}

void frameworkReverbBench (benchmark::State& state)
{
    const int blockSize = static_cast<int> (state.range (0));
    juce::Reverb reverb;
    reverb.setSampleRate (48000.0);
    const auto source = noise (blockSize * 2, 1);
    std::vector<float> left (source.begin(), source.begin() + blockSize), right (source.begin() + blockSize, source.end());

    for (auto _ : state)
    {
        std::copy (source.begin(), source.begin() + blockSize, left.begin());
        std::copy (source.begin() + blockSize, source.end(), right.begin());
        reverb.processStereo (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
    }
    reportRealTime (state, blockSize, 48000.0);
}
} // namespace

BENCHMARK_CAPTURE (processBlockBench, stereo_48k, 48000.0, Layout::stereo, false)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK_CAPTURE (processBlockBench, stereo_96k, 96000.0, Layout::stereo, false)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK_CAPTURE (processBlockBench, stereo_48k_all_moving, 48000.0, Layout::stereo, true)->Arg (512);
BENCHMARK_CAPTURE (processBlockBench, mono_48k, 48000.0, Layout::monoToMono, false)->Arg (512);
BENCHMARK (frameworkReverbBench)->Name ("juce_Reverb/stereo_48k")->Arg (64)->Arg (512)->Arg (4096);

int main (int argc, char** argv)
{
    // The parameter store needs the framework's message machinery.
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
