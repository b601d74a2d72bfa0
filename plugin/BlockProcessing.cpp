#include "PluginProcessor.h"

#include "PluginConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// The per-block scratch buffers, in the order of blockBuffers; the ramps
// follow the parameter order, so ramp k is preDelayRamp + k.
enum BlockBuffer
{
    dryLeft,
    dryRight,
    wetLeft,
    wetRight,
    diffusedLeft,
    diffusedRight,
    reverbLeft,
    reverbRight,
    outLeft,
    outRight,
    preDelayRamp,
    diffusionRamp,
    sizeRamp,
    widthRamp,
    decayRamp,
    dampingRamp,
    frequencyRamp,
    depthRamp,
    inputRamp,
    sendRamp,
    returnRamp
};

constexpr float diffuserGain = 0.35f;
constexpr float secondsPerMillisecond = 0.001f;
constexpr float fractionPerPercent = 0.01f;

enum ParameterIndex
{
    preDelayIndex,
    diffusionIndex,
    sizeIndex,
    widthIndex,
    decayIndex,
    dampingIndex,
    frequencyIndex,
    depthIndex,
    inputIndex,
    sendIndex,
    returnIndex
};

struct ParameterClamp
{
    const juce::String& id;
    float low;
    float high;
};

// Frequency is held to 0..2.5 Hz although its range reaches 5 Hz.
const ParameterClamp clamps[OrvaneTemplateAudioProcessor::numParameters] = {
    { PluginConstants::preDelayId, -1000.0f, 1000.0f },
    { PluginConstants::diffusionId, 0.0f, 100.0f },
    { PluginConstants::sizeId, 0.0f, 100.0f },
    { PluginConstants::widthId, 0.0f, 180.0f },
    { PluginConstants::decayId, 0.0f, 100.0f },
    { PluginConstants::dampingId, -100.0f, 100.0f },
    { PluginConstants::frequencyId, 0.0f, 2.5f },
    { PluginConstants::depthId, 0.0f, 100.0f },
    { PluginConstants::inputId, 0.0f, 100.0f },
    { PluginConstants::sendId, 0.0f, 100.0f },
    { PluginConstants::returnId, 0.0f, 100.0f },
};

float clampTo (const ParameterClamp& clamp, float value)
{
    if (value > clamp.high)
        return clamp.high;
    if (value < clamp.low)
        return clamp.low;
    return value;
}

// A pre-delay is either zero or at least one millisecond in either direction.
float withPreDelayMinimum (float milliseconds)
{
    if (milliseconds > 0.0f && milliseconds < 1.0f)
        return 1.0f;
    if (milliseconds < 0.0f && milliseconds > -1.0f)
        return -1.0f;
    return milliseconds;
}

// The clamped plain value as the smoother's target, in the signal objects' units.
float smoothingTarget (int index, float value)
{
    switch (index)
    {
        case preDelayIndex: return withPreDelayMinimum (value) * secondsPerMillisecond;
        case widthIndex: return value / 180.0f;
        case decayIndex: return std::pow (value * fractionPerPercent, 0.25f);
        case frequencyIndex: return value;
        default: return value * fractionPerPercent;
    }
}

// An upstream fault can hand over a NaN or an infinity; inside the tank's feedback one such
// sample would make every later output non-finite. It enters as 0; finite samples keep their
// bits. An integer test of the exponent, so the loop vectorises.
void zeroNonFiniteSamples (float* samples, int n)
{
    for (int i = 0; i < n; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, samples + i, sizeof bits);
        if ((bits & 0x7f800000u) == 0x7f800000u)
            samples[i] = 0.0f;
    }
}
} // namespace

void OrvaneTemplateAudioProcessor::releaseBlockBuffers()
{
    for (auto& blockBuffer : blockBuffers)
    {
        std::free (blockBuffer);
        blockBuffer = nullptr;
    }
}

bool OrvaneTemplateAudioProcessor::signalObjectsHaveMemory() const
{
    const auto prepared = [] (const CrossfadeDelay& delay) { return delay.isPrepared(); };
    return std::all_of (dryPreDelay.begin(), dryPreDelay.end(), prepared)
        && std::all_of (wetPreDelay.begin(), wetPreDelay.end(), prepared)
        && diffuser.isPrepared() && reverb.isPrepared();
}

void OrvaneTemplateAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    preparedBlockSize = 0;

    releaseBlockBuffers();
    bool buffersObtained = true;
    for (auto& blockBuffer : blockBuffers)
    {
        blockBuffer = static_cast<float*> (std::malloc (static_cast<size_t> (juce::jmax (samplesPerBlock, 0)) * sizeof (float)));
        buffersObtained = buffersObtained && blockBuffer != nullptr;
    }

    // Looked up here, off the audio thread; the parameter store keeps them for its life.
    for (int k = 0; k < numParameters; ++k)
        rawParameterValues[(size_t) k] = parameters.getRawParameterValue (clamps[k].id);

    const auto fs = static_cast<float> (sampleRate);
    for (auto& smoother : smoothers)
        smoother.prepare (fs);
    for (auto& delay : dryPreDelay)
        delay.prepare (fs);
    for (auto& delay : wetPreDelay)
        delay.prepare (fs);
    diffuser.prepare (fs, samplesPerBlock);
    reverb.prepare (fs, samplesPerBlock);

    // Without all of its memory the signal path stays silent rather than write through a missing buffer.
    if (buffersObtained && samplesPerBlock > 0 && signalObjectsHaveMemory())
        preparedBlockSize = samplesPerBlock;
}

void OrvaneTemplateAudioProcessor::releaseResources() {}

void OrvaneTemplateAudioProcessor::reset()
{
    for (auto& smoother : smoothers)
        smoother.reset();
    for (auto& delay : dryPreDelay)
        delay.reset();
    for (auto& delay : wetPreDelay)
        delay.reset();
    diffuser.reset();
    reverb.reset();
}

void OrvaneTemplateAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    if (n <= 0)
        return;

    const int numIn = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());
    const int numOut = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    if (preparedBlockSize < 1 || numIn < 1 || numOut < 1)
    {
        buffer.clear();
        return;
    }

    std::array<float, numParameters> targets {};
    for (int k = 0; k < numParameters; ++k)
    {
        float value = rawParameterValues[(size_t) k]->load();

        // A non-finite value can arrive from outside; it never reaches the signal path.
        if (! std::isfinite (value))
        {
            auto* parameter = parameters.getParameter (clamps[k].id);
            value = parameter->convertFrom0to1 (parameter->getDefaultValue());
        }

        targets[(size_t) k] = smoothingTarget (k, clampTo (clamps[k], value));
    }

    // A block longer than the buffers runs in pieces, as if the host had split it.
    int start = 0;
    do
    {
        const int pieceLength = juce::jmin (preparedBlockSize, n - start);
        processPiece (buffer, start, pieceLength, targets, numIn >= 2, numOut >= 2);
        start += pieceLength;
    } while (start < n);
}

void OrvaneTemplateAudioProcessor::processPiece (juce::AudioBuffer<float>& buffer, int start, int n,
                                                 const std::array<float, numParameters>& targets, bool twoInputs,
                                                 bool twoOutputs)
{
    float* const* b = blockBuffers.data();

    // The channels themselves serve as the dry input: they are read until the
    // output mix and written only by it. A mono input feeds both sides.
    float* const inLeft = buffer.getWritePointer (0, start);
    float* const inRight = twoInputs ? buffer.getWritePointer (1, start) : inLeft;
    zeroNonFiniteSamples (inLeft, n);
    if (twoInputs)
        zeroNonFiniteSamples (inRight, n);

    processSmoothers (smoothers.data(), targets.data(), b + preDelayRamp, numParameters, n);

    for (int i = 0; i < n; ++i)
        b[wetLeft][i] = inLeft[i] * b[sendRamp][i];
    if (twoOutputs)
        for (int i = 0; i < n; ++i)
            b[wetRight][i] = inRight[i] * b[sendRamp][i];

    diffuser.process (b[wetLeft], twoOutputs ? b[wetRight] : nullptr, b[sizeRamp], diffuserGain, b[diffusedLeft],
                      twoOutputs ? b[diffusedRight] : nullptr, n);

    auto blendDiffused = [&] (float* wet, const float* diffused)
    {
        for (int i = 0; i < n; ++i)
            wet[i] = (1.0f - b[diffusionRamp][i]) * wet[i] + diffused[i] * b[diffusionRamp][i];
    };
    blendDiffused (b[wetLeft], b[diffusedLeft]);
    if (twoOutputs)
        blendDiffused (b[wetRight], b[diffusedRight]);

    reverb.process (b[wetLeft], twoOutputs ? b[wetRight] : nullptr, b[sizeRamp], b[widthRamp], b[decayRamp],
                    b[frequencyRamp], b[depthRamp], b[dampingRamp], b[reverbLeft], twoOutputs ? b[reverbRight] : nullptr, n);

    // The pre-delay acts on the reverb's output; negated, it delays the dry
    // signal instead, and each side's negative delay acts as none. The four
    // delays share their taps' phases and run together.
    if (twoOutputs)
    {
        CrossfadeDelay* const delays[] = { &wetPreDelay[0], &wetPreDelay[1], &dryPreDelay[0], &dryPreDelay[1] };
        const float* const in[] = { b[reverbLeft], b[reverbRight], inLeft, inRight };
        float* const out[] = { b[reverbLeft], b[reverbRight], b[dryLeft], b[dryRight] };
        const bool negated[] = { false, false, true, true };
        CrossfadeDelay::processTogether (delays, in, b[preDelayRamp], negated, out, 4, n);
    }
    else
    {
        CrossfadeDelay* const delays[] = { &wetPreDelay[0], &dryPreDelay[0] };
        const float* const in[] = { b[reverbLeft], inLeft };
        float* const out[] = { b[reverbLeft], b[dryLeft] };
        const bool negated[] = { false, true };
        CrossfadeDelay::processTogether (delays, in, b[preDelayRamp], negated, out, 2, n);
    }

    auto mix = [&] (float* out, const float* reverbSignal, const float* dry)
    {
        for (int i = 0; i < n; ++i)
            out[i] = b[returnRamp][i] * reverbSignal[i] + b[inputRamp][i] * dry[i];
    };
    mix (inLeft, b[reverbLeft], b[dryLeft]);
    if (twoOutputs)
        mix (buffer.getWritePointer (1, start), b[reverbRight], b[dryRight]);
}
