#pragma once

#include "plugin/ProductConstants.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvane
{
// The current preset (last loaded, saved or restored with the host's project), the preset
// files beside it, and the documents that carry the parameter state to files and to the host.
class PresetManager : public juce::ChangeBroadcaster
{
public:
    // The default preset is current at start-up and the fallback of stepping.
    explicit PresetManager (juce::AudioProcessorValueTreeState& valueTreeStateToUse,
                            const juce::String& defaultPresetPathToUse = PluginConstants::defaultPresetFile);
    ~PresetManager() override;

    // Stores the text as it is (no separator is converted) and posts a change message.
    void setCurrentPresetPath (const juce::String& newPresetPath);
    juce::String getCurrentPresetPath() const;
    juce::File getCurrentPresetFolder() const;
    juce::String getCurrentPresetName() const;

    // The preset files of the current preset's folder, in the order the folder lists them.
    juce::Array<juce::File> getAllPresets() const;
    void loadNextPreset();
    void loadPreviousPreset();

    void loadPreset (const juce::File& presetFile);
    void savePreset (const juce::File& presetFile);
    void showPresetLoadError (const juce::String& presetName);

    // The host's state document: the live parameter values and the current preset path.
    juce::XmlElement createStateXml() const;
    void restoreStateFromXml (const juce::XmlElement* stateDocument);

private:
    void loadNeighbourPreset (int step);
    std::unique_ptr<juce::XmlElement> copyParameterState() const;
    const juce::XmlElement* findParameterState (const juce::XmlElement& document) const;
    void replaceParameterState (const juce::XmlElement& parameterState);

    juce::AudioProcessorValueTreeState& valueTreeState;
    const juce::String defaultPresetPath;
    juce::String currentPresetPath;

    // The host may save and restore its state on another thread than the message thread, so
    // the current path and the store's state tree are only touched under this lock. The audio
    // thread never takes it.
    mutable juce::CriticalSection stateLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
} // namespace orvane
