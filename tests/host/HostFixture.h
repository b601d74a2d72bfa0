#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace host
{
// Path of the built Nimbrel.vst3 bundle, handed over by the test runner.
juce::String bundlePath();

// The module's binary inside the bundle, for the platform the test runs on.
juce::File moduleBinary();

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

// The plug-in's editor shown as a window of the host's own at the screen's top left corner;
// a temporary (override-redirect) window, which no window manager places interactively.
std::unique_ptr<juce::AudioProcessorEditor> showEditor (juce::AudioPluginInstance& plugin);

// The module's binary opened directly, without the framework's hosting layer in between.
class ModuleLibrary
{
public:
    explicit ModuleLibrary (const juce::File& binary);
    ~ModuleLibrary();

    bool isOpen() const { return handle != nullptr; }
    juce::String getError() const { return error; }
    void* getHandle() const { return handle; }
    void* findSymbol (const char* name) const;

    // The platform's module entry and exit functions (ModuleEntry and ModuleExit, or InitDll and ExitDll).
    bool enter();
    bool exit();

private:
    void* handle = nullptr;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (ModuleLibrary)
};
} // namespace host

// A fixture that holds one freshly created instance of the hosted plug-in.
class HostedPlugin : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
