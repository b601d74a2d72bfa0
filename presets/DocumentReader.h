#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Reading XML that comes from outside: preset files and the host's state chunks. The
// framework's parser recurses once per nesting level and expands DTD entities without
// limit, so a document is bounded and screened before the parser sees it.
namespace orvane
{
// A real document of this plug-in is under a kilobyte.
constexpr std::size_t maxDocumentBytes = 1 << 20;

// Every level of nesting needs its own '<', so capping their number caps the parser's
// recursion depth (and its work) well within any thread's stack. A real document holds
// about sixteen.
constexpr int maxAngleBrackets = 256;

// Parses text unless it is too large, declares a document type or holds too much markup.
std::unique_ptr<juce::XmlElement> parseDocument (const juce::String& text);

// UTF-8 bytes up to the first zero byte; fails on invalid UTF-8 or too many bytes.
std::unique_ptr<juce::XmlElement> parseUtf8Document (const char* bytes, std::size_t numBytes);

// A whole file, decoded as the framework decodes text files (byte-order marks, UTF-8 or
// the Windows code page); fails on a missing, unreadable or oversized file.
std::unique_ptr<juce::XmlElement> readDocumentFile (const juce::File& file);
} // namespace orvane
