#pragma once

#include <juce_core/juce_core.h>

// Product constants, shared by every source file. Namespace-scope const objects have
// internal linkage, so each including file holds its own copy.
namespace PluginConstants
{
// Machine-wide root under which the maker's shared folders live.
#ifdef _WIN32
const juce::String sharedDataRoot = "C:/Program Files/Common Files/";
#else
const juce::String sharedDataRoot = "/usr/share/";
#endif

const juce::String makerName = "Orvane";
const juce::String productName = "Nimbrel";
const juce::String versionString = "1.0.3";
const juce::String presetWildcard = "*.ovp";
const juce::String presetFolder = sharedDataRoot + makerName + "/" + productName + "/Presets";
const juce::String defaultPresetFile = presetFolder + "/Factory/Default.ovp";
} // namespace PluginConstants
