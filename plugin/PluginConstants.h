#pragma once

#include <juce_core/juce_core.h>

// Parameter IDs: also the keys of stored states and presets, and the source of the
// host's parameter numbers, so they must never change.
namespace PluginConstants
{
const juce::String preDelayId = "PreDelay";
const juce::String diffusionId = "Diffusion";
const juce::String sizeId = "Size";
const juce::String widthId = "Width";
const juce::String decayId = "Decay";
const juce::String dampingId = "Damping";
const juce::String frequencyId = "Frequency";
const juce::String depthId = "Depth";
const juce::String inputId = "Input";
const juce::String sendId = "Send";
const juce::String returnId = "Return";
} // namespace PluginConstants

#include "ProductConstants.h"
