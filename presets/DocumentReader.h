#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Reading XML that comes from outside: preset files, the host's state chunks and the
// settings files. The framework's parser recurses once per nesting level, expands DTD
// entities without limit, loops on a processing instruction inside an element and walks
// past the end of invalid text, so a document is bounded and screened before the parser
// sees it.
namespace orvane
{
// A real document of this plug-in is under a kilobyte.
constexpr std::size_t maxDocumentBytes = 1 << 20;

// What the plug-in writes from a document it read must read back. Its written form can be
// several times the text that was read (escaped quotes, indentation), so a document whose
// written form takes more than half the cap is refused: the other half leaves room for what
// the plug-in adds when it writes (a preset path, its own parameter entries).
constexpr std::size_t maxWrittenDocumentBytes = maxDocumentBytes / 2;

// The parser recurses once per level; the plug-in's own documents are three levels deep.
constexpr int maxNestingDepth = 32;

// Parses text unless it is too large or too deep, is not plain markup (a document type, a
// processing instruction after the declaration, an unknown entity, an attribute given
// twice), or would be written back larger than maxWrittenDocumentBytes.
std::unique_ptr<juce::XmlElement> parseDocument (const juce::String& text);

// UTF-8 bytes up to the first zero byte; fails on invalid UTF-8 or too many bytes.
std::unique_ptr<juce::XmlElement> parseUtf8Document (const char* bytes, std::size_t numBytes);

// A whole file, decoded as the framework decodes text files (byte-order marks, UTF-8 or
// the Windows code page); fails on a missing, unreadable or oversized file.
std::unique_ptr<juce::XmlElement> readDocumentFile (const juce::File& file);

// The size of the element in the framework's default text form, the larger of the two
// forms the plug-in writes.
std::size_t writtenSize (const juce::XmlElement& element);

// The number a stored text stands for, as the framework reads it, but NaN when its
// exponent lies beyond any float: the framework's reader overflows on such exponents.
double readNumber (const juce::String& text);
} // namespace orvane
