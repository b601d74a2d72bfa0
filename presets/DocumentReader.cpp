#include "DocumentReader.h"

#include <algorithm>
#include <cstring>

namespace orvane
{
namespace
{
bool holdsTooMuchMarkup (const juce::String& text)
{
    int angleBrackets = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (p.getAndAdvance() == '<' && ++angleBrackets > maxAngleBrackets)
            return true;

    return false;
}

// A DTD may define entities that refer to themselves or to other files: the framework's
// parser then recurses until the stack overflows, or reads whatever the file is.
bool declaresDocumentType (const juce::String& text)
{
    return text.containsIgnoreCase ("<!DOCTYPE");
}
} // namespace

std::unique_ptr<juce::XmlElement> parseDocument (const juce::String& text)
{
    if (text.getNumBytesAsUTF8() > maxDocumentBytes || declaresDocumentType (text) || holdsTooMuchMarkup (text))
        return {};

    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseUtf8Document (const char* bytes, std::size_t numBytes)
{
    if (bytes == nullptr || numBytes > maxDocumentBytes)
        return {};

    // The parser stops at a zero byte anyway; what follows it is never decoded.
    const auto* end = static_cast<const char*> (std::memchr (bytes, 0, numBytes));
    const auto textBytes = static_cast<int> (end != nullptr ? end - bytes : static_cast<std::ptrdiff_t> (numBytes));

    if (! juce::CharPointer_UTF8::isValidString (bytes, textBytes))
        return {};

    return parseDocument (juce::String::fromUTF8 (bytes, textBytes));
}

std::unique_ptr<juce::XmlElement> readDocumentFile (const juce::File& file)
{
    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return {};

    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, static_cast<juce::int64> (maxDocumentBytes + 1));

    if (bytes.getSize() > maxDocumentBytes)
        return {};

    return parseDocument (juce::String::createStringFromData (bytes.getData(), static_cast<int> (bytes.getSize())));
}
} // namespace orvane
