#include "PluginProcessor.h"

juce::AudioProcessorEditor* OrvaneTemplateAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool OrvaneTemplateAudioProcessor::hasEditor() const { return true; }
