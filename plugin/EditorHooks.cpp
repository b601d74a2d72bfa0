/*
 * Gives the host a new editor on each request, which the caller owns.
 */
#include "PluginProcessor.h"

#include "ui/PluginEditor.h"

juce::AudioProcessorEditor* OrvaneTemplateAudioProcessor::createEditor()
{
    return new OrvaneTemplateAudioProcessorEditor (*this);
}

bool OrvaneTemplateAudioProcessor::hasEditor() const { return true; }
