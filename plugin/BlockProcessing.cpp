#include "PluginProcessor.h"

#include "PluginConstants.h"

#include <cmath>

namespace
{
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
} // namespace

void OrvaneTemplateAudioProcessor::prepareToPlay (double, int) {}

void OrvaneTemplateAudioProcessor::releaseResources() {}

void OrvaneTemplateAudioProcessor::reset() {}

void OrvaneTemplateAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    const int numIn = getTotalNumInputChannels();
    const int numOut = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    std::array<float, numParameters> values {};
    for (int k = 0; k < numParameters; ++k)
    {
        auto* parameter = parameters.getParameter (clamps[k].id);
        float value = parameters.getRawParameterValue (clamps[k].id)->load();

        // A non-finite value can arrive from outside; it never reaches the signal path.
        if (! std::isfinite (value))
            value = parameter->convertFrom0to1 (parameter->getDefaultValue());

        values[(size_t) k] = clampTo (clamps[k], value);
    }

    if (numIn < 1)
    {
        buffer.clear();
        return;
    }

    const float input = values[inputIndex] * 0.01f;

    // Highest channel first, so that a mono input still holds the dry signal when it feeds channel 1.
    for (int ch = numOut - 1; ch >= 0; --ch)
    {
        const float* source = buffer.getReadPointer (ch < numIn ? ch : 0);
        float* destination = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            destination[i] = input * source[i];
    }
}
