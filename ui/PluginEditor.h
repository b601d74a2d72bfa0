#pragma once

#include "EditorScaleInfo.h"
#include "MainPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

class OrvaneTemplateAudioProcessor;

// The plug-in's window: the main panel shown scaled by the stored zoom factor.
class OrvaneTemplateAudioProcessorEditor : public juce::AudioProcessorEditor,
                                           public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit OrvaneTemplateAudioProcessorEditor (OrvaneTemplateAudioProcessor& owner);
    ~OrvaneTemplateAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Registered for no parameter, so never called.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

private:
    static float storedScaleWithin (double storedValue, const EditorScaleInfo& limits);

    OrvaneTemplateAudioProcessor& pluginProcessor;
    EditorScaleInfo scaleInfo;
    orvane::Orvane_Editor editorContent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneTemplateAudioProcessorEditor)
};
