#include "PluginProcessor.h"

void OrvaneTemplateAudioProcessor::getStateInformation (juce::MemoryBlock&) {}

void OrvaneTemplateAudioProcessor::setStateInformation (const void*, int) {}
