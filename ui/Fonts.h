#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orvane
{
// The window's fonts, all on the one embedded typeface: built on first use and
// shared read-only by every instance and editor in the process.
const juce::Font& uiFont();      // base only; nothing draws with it
const juce::Font& labelFont();   // parameter names and value read-outs, 13 pt
const juce::Font& headerFont();  // title and text buttons, 13 pt
const juce::Font& sectionFont(); // section titles, 17 pt
} // namespace orvane
