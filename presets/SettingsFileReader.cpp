#include "SettingsFileReader.h"

#include "DocumentReader.h"

#include <cstring>

namespace orvane
{
namespace
{
// The framework's names in its properties files.
const char* const propertiesTag = "PROPERTIES";
const char* const valueTag = "VALUE";
const char* const nameAttribute = "name";
const char* const valueAttribute = "val";
constexpr int binaryMagicBytes = 4;

// The framework saves a value that reads as markup as element content, and reads element
// content back through its single-line writer, which breaks on text beside elements; each
// save parses such a value again with the framework's unbounded parser.
bool looksLikeMarkup (const juce::String& value)
{
    return value.trimStart().startsWithChar ('<');
}

// The values as the framework takes them from the XML form, and what it writes from them.
bool holdsPlainValues (const juce::XmlElement& properties)
{
    for (const auto* entry : properties.getChildWithTagNameIterator (valueTag))
    {
        for (const auto* child : entry->getChildIterator())
            if (! child->isTextElement())
                return false;

        const auto* text = entry->getFirstChildElement();
        const auto value = text != nullptr ? text->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                           : entry->getStringAttribute (valueAttribute);

        if (looksLikeMarkup (value))
            return false;
    }

    return true;
}

// The framework decodes the strings of its binary forms without checking their bytes.
bool holdsValidStrings (const juce::MemoryBlock& strings, std::size_t start)
{
    const auto* data = static_cast<const char*> (strings.getData());
    const auto size = strings.getSize();

    while (start < size)
    {
        const auto* zero = static_cast<const char*> (std::memchr (data + start, 0, size - start));
        const auto length = zero != nullptr ? static_cast<std::size_t> (zero - (data + start)) : size - start;

        if (! juce::CharPointer_UTF8::isValidString (data + start, static_cast<int> (length)))
            return false;

        start += length + 1;
    }

    return true;
}

// The binary forms: a count, then each key and value as text ending in a zero byte. The
// plug-in saves what it read in the XML form, so that is what is checked.
std::unique_ptr<juce::XmlElement> propertiesFromBinary (const juce::MemoryBlock& payload)
{
    if (! holdsValidStrings (payload, sizeof (int)))
        return {};

    juce::MemoryInputStream in (payload, false);
    auto properties = std::make_unique<juce::XmlElement> (propertiesTag);

    for (auto count = in.readInt(); --count >= 0 && ! in.isExhausted();)
    {
        const auto key = in.readString();
        const auto value = in.readString();

        if (key.isNotEmpty())
        {
            auto* entry = properties->createNewChildElement (valueTag);
            entry->setAttribute (nameAttribute, key);
            entry->setAttribute (valueAttribute, value);
        }
    }

    if (writtenSize (*properties) > maxWrittenDocumentBytes)
        return {};

    return properties;
}

std::unique_ptr<juce::XmlElement> decompressedProperties (const juce::MemoryBlock& bytes)
{
    juce::MemoryInputStream compressed (static_cast<const char*> (bytes.getData()) + binaryMagicBytes,
                                        bytes.getSize() - binaryMagicBytes,
                                        false);
    juce::GZIPDecompressorInputStream decompressed (compressed);
    juce::MemoryBlock payload;
    decompressed.readIntoMemoryBlock (payload, static_cast<juce::int64> (maxDocumentBytes + 1));

    if (payload.getSize() > maxDocumentBytes)
        return {};

    return propertiesFromBinary (payload);
}

// The framework reads the XML form as UTF-16 after that byte-order mark, otherwise as UTF-8
// up to the first zero byte (after that byte-order mark), without checking it.
std::unique_ptr<juce::XmlElement> propertiesFromXml (juce::MemoryBlock bytes)
{
    const auto size = bytes.getSize();
    bytes.append ("", 1);
    const auto* text = static_cast<const char*> (bytes.getData());

    if (size <= 2)
        return {};

    if (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (text) || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (text))
        return parseDocument (juce::String::createStringFromData (text, static_cast<int> (size + 1)));

    if (juce::CharPointer_UTF8::isByteOrderMark (text))
        text += 3;

    const auto length = static_cast<int> (std::strlen (text));

    if (! juce::CharPointer_UTF8::isValidString (text, length))
        return {};

    return parseDocument (juce::String::fromUTF8 (text, length));
}

std::unique_ptr<juce::XmlElement> readProperties (const juce::MemoryBlock& bytes)
{
    if (bytes.getSize() >= binaryMagicBytes)
    {
        if (std::memcmp (bytes.getData(), "CPRP", binaryMagicBytes) == 0)
            return decompressedProperties (bytes);

        if (std::memcmp (bytes.getData(), "PROP", binaryMagicBytes) == 0)
            return propertiesFromBinary (juce::MemoryBlock (juce::addBytesToPointer (bytes.getData(), binaryMagicBytes),
                                                            bytes.getSize() - binaryMagicBytes));
    }

    return propertiesFromXml (bytes);
}
} // namespace

bool isReadableSettingsFile (const juce::File& file)
{
    if (! file.exists())
        return true;

    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return false;

    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, static_cast<juce::int64> (maxDocumentBytes + 1));

    if (bytes.getSize() > maxDocumentBytes)
        return false;

    const auto properties = readProperties (bytes);
    return properties != nullptr && holdsPlainValues (*properties);
}
} // namespace orvane
