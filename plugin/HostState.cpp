#include "PluginProcessor.h"

#include "presets/DocumentReader.h"

namespace
{
// The framework's binary XML: magic "VC2!", the text's length, the UTF-8 text, a zero byte.
constexpr juce::uint32 binaryXmlMagic = 0x21324356;
constexpr int binaryXmlHeaderBytes = 8;

// The framework's own reader makes these checks in this order, but hands any length of any
// bytes to its string class and parser; this one is bounded and rejects invalid text.
std::unique_ptr<juce::XmlElement> readStateChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= binaryXmlHeaderBytes)
        return {};

    if (juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return {};

    const auto declaredLength = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

    if (declaredLength <= 0)
        return {};

    const auto textLength = juce::jmin (declaredLength, sizeInBytes - binaryXmlHeaderBytes);
    return orvane::parseUtf8Document (static_cast<const char*> (data) + binaryXmlHeaderBytes,
                                      static_cast<std::size_t> (textLength));
}
} // namespace

void OrvaneTemplateAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (presetManager.createStateXml(), destData);
}

void OrvaneTemplateAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto stateDocument = readStateChunk (data, sizeInBytes);
    presetManager.restoreStateFromXml (stateDocument.get());
}
