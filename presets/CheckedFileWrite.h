#pragma once

#include <juce_core/juce_core.h>

namespace orvane
{
// Writes the document as juce::XmlElement::writeTo does for a file (the same bytes, through a
// temporary file in the target's folder), but replaces the target only when every byte is known
// to be in the temporary file. The framework's buffered file stream lets a short write pass
// unnoticed, which would move a cut-off file over a good one.
bool writeDocumentChecked (const juce::XmlElement& document,
                           const juce::File& target,
                           const juce::XmlElement::TextFormat& format = {});
} // namespace orvane
