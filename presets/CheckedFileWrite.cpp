#include "CheckedFileWrite.h"

namespace orvane
{
namespace
{
bool writeWholly (const juce::File& file, const juce::MemoryOutputStream& text)
{
    // Without a buffer the stream hands each write straight to the system and reports
    // one that writes fewer bytes than asked.
    juce::FileOutputStream out (file, 0);

    if (! out.openedOk() || ! out.write (text.getData(), text.getDataSize()))
        return false;

    out.flush();
    return out.getStatus().wasOk();
}
} // namespace

bool writeDocumentChecked (const juce::XmlElement& document,
                           const juce::File& target,
                           const juce::XmlElement::TextFormat& format)
{
    juce::MemoryOutputStream text;
    document.writeTo (text, format);

    const juce::TemporaryFile temporary (target);
    return writeWholly (temporary.getFile(), text) && temporary.overwriteTargetFileWithTemporary();
}
} // namespace orvane
