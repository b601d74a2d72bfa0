/*
 * Opens the plug-in window at the stored scale and paints its background. The panel keeps its base
 * size, and resized() only changes the transform that scales it. Zoom clicks in the panel write
 * the shared scaleInfo and then resize this window, which leads back to resized().
 */
#include "PluginEditor.h"

#include "plugin/PluginProcessor.h"
#include "presets/OrvaneSettings.h"

#include <cmath>

namespace
{
EditorScaleInfo makeScaleInfo (juce::Component* editor)
{
    return { editor, 500, 501, 1.0f, 0.2f, 0.8f, 2.0f };
}
} // namespace

// scaleInfo is declared before editorContent, so it is filled in before the panel reads it and
// outlives the panel's pointer to it.
OrvaneTemplateAudioProcessorEditor::OrvaneTemplateAudioProcessorEditor (OrvaneTemplateAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      pluginProcessor (owner),
      scaleInfo (makeScaleInfo (this)),
      editorContent (owner, &scaleInfo)
{
    editorContent.setBounds (0, 0, scaleInfo.baseWidth, scaleInfo.baseHeight);
    addAndMakeVisible (editorContent);

    // Must be set before setSize, whose call to resized() reads it.
    scaleInfo.scale = storedScaleWithin (pluginProcessor.settings.getValue ("EditorScale", 1.0), scaleInfo);
    setSize ((int) ((float) scaleInfo.baseWidth * scaleInfo.scale),
             (int) ((float) scaleInfo.baseHeight * scaleInfo.scale));
}

OrvaneTemplateAudioProcessorEditor::~OrvaneTemplateAudioProcessorEditor() = default;

float OrvaneTemplateAudioProcessorEditor::storedScaleWithin (double storedValue, const EditorScaleInfo& limits)
{
    auto s = (float) storedValue;

    // A stored text that is not a number would pass both comparisons below.
    if (std::isnan (s))
        return 1.0f;

    // With a maximum of 2.0, a stored 3.0 opens at 2.0.
    if (s > limits.maxScale)
        s = limits.maxScale;
    else if (s < limits.minScale)
        s = limits.minScale;

    return s;
}

void OrvaneTemplateAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff2a2a2a));
    g.fillAll();
}

void OrvaneTemplateAudioProcessorEditor::resized()
{
    editorContent.setTransform (juce::AffineTransform::scale (scaleInfo.scale));
}

void OrvaneTemplateAudioProcessorEditor::parameterChanged (const juce::String&, float) {}
