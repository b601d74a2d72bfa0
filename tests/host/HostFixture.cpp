#include "HostFixture.h"

#include <cstdlib>

namespace host
{
namespace
{
juce::AudioPluginFormatManager& formatManager()
{
    static juce::AudioPluginFormatManager manager;
    if (manager.getNumFormats() == 0)
        manager.addFormat (new juce::VST3PluginFormat());
    return manager;
}

juce::AudioPluginFormat& vst3Format()
{
    return *formatManager().getFormat (0);
}
} // namespace

juce::String bundlePath()
{
    const char* path = std::getenv ("NIMBREL_VST3_BUNDLE");
    return path != nullptr ? juce::String (path) : juce::String();
}

juce::PluginDescription describePlugin()
{
    juce::OwnedArray<juce::PluginDescription> found;
    vst3Format().findAllTypesForFile (found, bundlePath());
    if (found.isEmpty())
        return {};
    return *found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize)
{
    juce::String error;
    auto instance = formatManager().createPluginInstance (describePlugin(), sampleRate, blockSize, error);
    if (instance == nullptr)
        ADD_FAILURE() << "the plug-in could not be instantiated: " << error;
    return instance;
}

void setPlainValue (juce::AudioProcessorParameter& parameter, float plainValue)
{
    // The hosted parameter only knows normalised values; ask it for the text's value.
    parameter.setValueNotifyingHost (parameter.getValueForText (juce::String (plainValue)));
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    ADD_FAILURE() << "no hosted parameter named " << name;
    return nullptr;
}

juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

void prepare (juce::AudioPluginInstance& plugin, const juce::AudioProcessor::BusesLayout& layout, double sampleRate, int blockSize)
{
    ASSERT_TRUE (plugin.setBusesLayout (layout));
    plugin.prepareToPlay (sampleRate, blockSize);
}
} // namespace host

void HostedPlugin::SetUp()
{
    ASSERT_TRUE (juce::File (host::bundlePath()).exists()) << "bundle not found: " << host::bundlePath();
    plugin = host::createInstance();
    ASSERT_NE (plugin, nullptr);
}

void HostedPlugin::TearDown()
{
    if (plugin != nullptr)
        plugin->releaseResources();
    plugin.reset();
}
