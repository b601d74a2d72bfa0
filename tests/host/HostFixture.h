#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace host
{
// Path of the built Nimbrel.vst3 bundle, handed over by the test runner.
juce::String bundlePath();

// The plug-in's description as the framework's VST3 hosting scans it.
juce::PluginDescription describePlugin();

// A new instance, created the way a DAW creates one.
std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 48000.0, int blockSize = 512);

// Sets a hosted parameter by its plain value (in the parameter's own units).
void setPlainValue (juce::AudioProcessorParameter& parameter, float plainValue);

// The hosted parameter whose name is given; fails the test when there is none.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

// Activates the instance with the given layout and block size.
void prepare (juce::AudioPluginInstance& plugin, const juce::AudioProcessor::BusesLayout& layout, double sampleRate, int blockSize);

juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out);
} // namespace host

// A fixture that holds one freshly created instance of the hosted plug-in.
class HostedPlugin : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
