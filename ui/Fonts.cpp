#include "Fonts.h"

#include <NimbrelFontData.h>

namespace orvane
{
namespace
{
juce::Font makeUiFont()
{
    // The font file compiled into the module; the family name comes from its own naming table.
    return juce::Font (juce::Typeface::createSystemTypefaceFor (NimbrelFontData::UiFont_ttf,
                                                                (size_t) NimbrelFontData::UiFont_ttfSize));
}

// Built on first use rather than at static initialisation, since reading the font
// goes through framework objects that may not exist yet then; released with the
// framework's other shared objects when its last user shuts it down.
struct UiFontStore : private juce::DeletedAtShutdown
{
    ~UiFontStore() override { clearSingletonInstance(); }

    // Base first: each derived font copies a complete base.
    const juce::Font base = makeUiFont();
    const juce::Font label = base.withPointHeight (13.0f);
    const juce::Font header = base.withPointHeight (13.0f);
    const juce::Font section = base.withPointHeight (17.0f);

    JUCE_DECLARE_SINGLETON (UiFontStore, false)
};

JUCE_IMPLEMENT_SINGLETON (UiFontStore)
} // namespace

const juce::Font& uiFont() { return UiFontStore::getInstance()->base; }
const juce::Font& labelFont() { return UiFontStore::getInstance()->label; }
const juce::Font& headerFont() { return UiFontStore::getInstance()->header; }
const juce::Font& sectionFont() { return UiFontStore::getInstance()->section; }
} // namespace orvane
