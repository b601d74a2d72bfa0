// Real-time factor of the plug-in's processBlock (seconds of audio per second
// of CPU, counter "realtime"), with the framework's own reverb as a yardstick.

#include "plugin/PluginConstants.h"
#include "plugin/PluginProcessor.h"
#include "dsp/Kernels.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>

#include <memory>
#include <string>
#include <vector>

namespace
{
enum class Layout
{
    stereo,
    monoToMono
};

// The generator starts from the seed, so equal arguments give equal samples. nextFloat lies in [0,
// 1), which the scaling turns into [-1, 1): 0.25 becomes -0.5.
std::vector<float> noise (int n, int seed)
{
    juce::Random random (seed);
    std::vector<float> x (static_cast<size_t> (n));
    for (auto& v : x)
        v = random.nextFloat() * 2.0f - 1.0f;
    return x;
}

// The counter is multiplied by the number of iterations and divided by the CPU time spent. A block
// of 512 at 48 kHz is about 10.67 ms of audio, so an iteration costing 0.1 ms shows as about 107.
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
    // Pointers to the raw values inside the parameter tree, in the order of swings, because next()
    // pairs the two by index. The tree has to outlive this object.
    std::vector<std::atomic<float>*> values;
    bool flip = false;

    // getRawParameterValue gives null for an unknown id and next() stores through each pointer, so
    // every id in swings has to exist in the tree.
    explicit MovingParameters (juce::AudioProcessorValueTreeState& parameters)
    {
        for (const auto& swing : swings)
            values.push_back (parameters.getRawParameterValue (swing.id));
    }

    // The first call sets flip and so stores the a values, the second the b values: PreDelay goes
    // 20, 60, 20 and so on. The stores go straight to the atomics, past the parameter objects and
    // their listeners.
    void next()
    {
        flip = ! flip;
        for (size_t k = 0; k < swings.size(); ++k)
            values[k]->store (flip ? swings[k].a : swings[k].b);
    }
};

// The cases below fill this by position, so the order of the members matters; what a case leaves
// out keeps the default given here.
struct Setup
{
    double sampleRate = 48000.0;
    Layout layout = Layout::stereo;
    bool moving = false;
    // Damping held at this value (the default is 0, which bypasses the filters).
    float damping = 0.0f;
    // Processors run one after another in each iteration, as a host runs several tracks.
    int instances = 1;
};

std::unique_ptr<OrvaneTemplateAudioProcessor> preparedProcessor (const Setup& setup, int blockSize)
{
    auto processor = std::make_unique<OrvaneTemplateAudioProcessor>();
    const auto set = setup.layout == Layout::stereo ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono();
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (set);
    buses.outputBuses.add (set);
    processor->setBusesLayout (buses);
    processor->setRateAndBufferSizeDetails (setup.sampleRate, blockSize);
    processor->prepareToPlay (setup.sampleRate, blockSize);
    processor->parameters.getRawParameterValue (PluginConstants::dampingId)->store (setup.damping);
    // Held parameters start settled, so that the figures are those of a steady state.
    processor->reset();
    return processor;
}

void processBlockBench (benchmark::State& state, Setup setup, KernelSet kernelSet)
{
    // The kernel choice is shared by the whole program, and registration leaves the last supported
    // set selected, so each run selects its own before it prepares a processor.
    if (! selectKernels (kernelSet))
    {
        state.SkipWithError ("kernel set not supported here");
        return;
    }
    const int blockSize = static_cast<int> (state.range (0));
    const int channels = setup.layout == Layout::stereo ? 2 : 1;

    std::vector<std::unique_ptr<OrvaneTemplateAudioProcessor>> processors;
    std::vector<MovingParameters> parameters;
    std::vector<juce::AudioBuffer<float>> buffers;
    parameters.reserve (static_cast<size_t> (setup.instances));
    // Each MovingParameters points into its processor. The processors sit behind unique_ptr, so
    // their addresses hold when the vector grows.
    for (int k = 0; k < setup.instances; ++k)
    {
        processors.push_back (preparedProcessor (setup, blockSize));
        parameters.emplace_back (processors.back()->parameters);
        buffers.emplace_back (channels, blockSize);
    }
    // Channels lie one after another: with stereo blocks of 512 the right channel starts at 512.
    const auto source = noise (blockSize * channels, 1);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        for (int k = 0; k < setup.instances; ++k)
        {
            auto& buffer = buffers[static_cast<size_t> (k)];
            // processBlock works in place, so each round starts from the same noise again;
            // otherwise the output of one block would be the input of the next. The copy counts
            // towards the measured time.
            for (int c = 0; c < channels; ++c)
                buffer.copyFrom (c, 0, source.data() + c * blockSize, blockSize);
            if (setup.moving)
                parameters[static_cast<size_t> (k)].next();
            processors[static_cast<size_t> (k)]->processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }
    // Per instance, so that it compares with one processor alone.
    reportRealTime (state, blockSize * setup.instances, setup.sampleRate);
}

// The noise has the seed and length of a stereo case, so at equal block size the yardstick hears
// the same samples. The reverb works in place on left and right, which are therefore refilled in
// each iteration.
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

BENCHMARK (frameworkReverbBench)->Name ("juce_Reverb/stereo_48k")->Arg (64)->Arg (512)->Arg (4096);

// Every case once per kernel set that this processor has, named after the set.
void registerSignalPathBenches()
{
    struct Case
    {
        const char* name;
        Setup setup;
        std::vector<int> blockSizes;
    };
    const Case cases[] = {
        { "stereo_48k", {}, { 64, 512, 4096 } },
        { "stereo_96k", { 96000.0 }, { 64, 512, 4096 } },
        { "stereo_48k_damping_-50", { 48000.0, Layout::stereo, false, -50.0f }, { 512 } },
        { "stereo_48k_all_moving", { 48000.0, Layout::stereo, true }, { 512 } },
        { "mono_48k", { 48000.0, Layout::monoToMono }, { 512 } },
        { "stereo_48k_8_instances", { 48000.0, Layout::stereo, false, 0.0f, 8 }, { 512 } },
        { "stereo_48k_32_instances", { 48000.0, Layout::stereo, false, 0.0f, 32 }, { 512 } },
    };
    // A set that is not supported gets no entries at all. Selecting the set is what makes
    // kernels().name return its name for the label.
    for (const auto set : { KernelSet::baseline, KernelSet::avx2, KernelSet::avx512 })
    {
        if (! kernelsSupported (set))
            continue;
        selectKernels (set);
        const std::string setName = kernels().name;
        for (const auto& c : cases)
        {
            auto* bench = benchmark::RegisterBenchmark ((std::string (c.name) + "/" + setName).c_str(), processBlockBench, c.setup, set);
            // Each Arg adds a run of its own, and its value arrives as state.range (0).
            for (const int blockSize : c.blockSizes)
                bench->Arg (blockSize);
        }
    }
}
} // namespace

// Registration has to precede RunSpecifiedBenchmarks. Initialize takes the options it knows out of
// argv; whatever is left over ends the program with status 1.
int main (int argc, char** argv)
{
    // The parameter store needs the framework's message machinery.
    juce::ScopedJuceInitialiser_GUI framework;
    registerSignalPathBenches();
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
