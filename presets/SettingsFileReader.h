#pragma once

#include <juce_core/juce_core.h>

namespace orvane
{
// Whether the framework's properties reader may be given this file: a missing file (it
// reads nothing), or one in the binary or XML properties form that stays within the bounds
// of every other outside document.
bool isReadableSettingsFile (const juce::File& file);
} // namespace orvane
