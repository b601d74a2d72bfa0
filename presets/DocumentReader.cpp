#include "DocumentReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace orvane
{
namespace
{
// The framework's own test for the characters of tag and attribute names.
bool isNameCharacter (juce::juce_wchar c)
{
    if (c < 128)
        return juce::CharacterFunctions::isLetterOrDigit (static_cast<char> (c)) || c == '_' || c == '-' || c == ':' || c == '.';

    return c >= 160 && juce::CharacterFunctions::isLetterOrDigit (c);
}

// Walks a document the way the framework's parser does and accepts only what that parser
// reads without trouble: a declaration at the start, comments, one element no deeper than
// maxNestingDepth with quoted attributes (none given twice), text, CDATA and the entity
// references the parser knows. Everything else is refused, in particular a document type
// (its entities expand without limit) and a processing instruction after the declaration
// (inside an element followed by text, the parser loops on it for ever).
class MarkupScreen
{
public:
    explicit MarkupScreen (const juce::String& text)
        : p (text.getCharPointer())
    {
    }

    bool accepts()
    {
        skipWhitespace();

        if (startsWith ("<?xml") && ! skipPast ("?>", 5))
            return false;

        for (skipWhitespace(); startsWith ("<!--"); skipWhitespace())
            if (! skipPast ("-->", 4))
                return false;

        return *p == '<' && acceptsRootElement();
    }

private:
    // Text after the root element is never parsed, so it is not looked at either.
    bool acceptsRootElement()
    {
        int depth = 0;

        do
        {
            if (*p == 0)
                return false;

            if (*p == '&')
            {
                if (! skipReference())
                    return false;
            }
            else if (*p != '<')
            {
                ++p;
            }
            else if (startsWith ("<!--"))
            {
                if (! skipPast ("-->", 4))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (depth == 0 || ! skipPast ("]]>", 9))
                    return false;
            }
            else if (p[1] == '/')
            {
                if (depth == 0 || ! skipPast (">", 2))
                    return false;

                --depth;
            }
            else
            {
                bool isEmptyElement = false;

                if (! acceptsStartTag (isEmptyElement))
                    return false;

                if (! isEmptyElement && ++depth > maxNestingDepth)
                    return false;
            }
        } while (depth > 0);

        return true;
    }

    bool acceptsStartTag (bool& isEmptyElement)
    {
        ++p;

        if (! skipName())
            return false;

        attributeNames.clear();

        for (;;)
        {
            skipWhitespace();

            if (*p == '>' || (*p == '/' && p[1] == '>'))
            {
                isEmptyElement = *p == '/';
                p += isEmptyElement ? 2 : 1;
                return namesAreDistinct();
            }

            const auto nameStart = p;

            if (! skipName())
                return false;

            attributeNames.emplace_back (nameStart.getAddress(), static_cast<std::size_t> (p.getAddress() - nameStart.getAddress()));
            skipWhitespace();

            if (*p != '=')
                return false;

            ++p;
            skipWhitespace();

            if (! skipQuotedValue())
                return false;
        }
    }

    // The framework reads an attribute given twice with its first value and writes it with
    // its last; the parameter store would keep both.
    bool namesAreDistinct()
    {
        std::sort (attributeNames.begin(), attributeNames.end());
        return std::adjacent_find (attributeNames.begin(), attributeNames.end()) == attributeNames.end();
    }

    bool skipQuotedValue()
    {
        const auto quote = *p;

        if (quote != '"' && quote != '\'')
            return false;

        for (++p; *p != quote;)
        {
            if (*p == 0)
                return false;

            if (*p == '&')
            {
                if (! skipReference())
                    return false;
            }
            else
            {
                ++p;
            }
        }

        ++p;
        return true;
    }

    // An entity reference exactly as the parser consumes it. On anything else the parser
    // skips to the next semicolon, wherever that is: past quotes and tags that this screen
    // would then have read differently.
    bool skipReference()
    {
        ++p;

        for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = static_cast<int> (std::strlen (name));

            if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), length) == 0)
            {
                p += length;
                return true;
            }
        }

        if (*p != '#')
            return false;

        ++p;
        const bool isHex = *p == 'x' || *p == 'X';

        if (isHex)
            ++p;

        int digits = 0;

        for (; isHex ? juce::CharacterFunctions::getHexDigitValue (*p) >= 0 : p.isDigit(); ++p)
            ++digits;

        if (digits == 0 || digits > (isHex ? 8 : 12) || *p != ';')
            return false;

        ++p;
        return true;
    }

    bool skipName()
    {
        const auto start = p;

        while (isNameCharacter (*p))
            ++p;

        return p != start;
    }

    void skipWhitespace()
    {
        while (juce::CharacterFunctions::isWhitespace (*p))
            ++p;
    }

    bool startsWith (const char* ascii) const
    {
        return p.compareUpTo (juce::CharPointer_ASCII (ascii), static_cast<int> (std::strlen (ascii))) == 0;
    }

    // Moves past the first occurrence of the end text that follows the opening text.
    bool skipPast (const char* end, int openingLength)
    {
        p += openingLength;
        const auto index = p.indexOf (juce::CharPointer_ASCII (end));

        if (index < 0)
            return false;

        p += index + static_cast<int> (std::strlen (end));
        return true;
    }

    juce::String::CharPointerType p;
    std::vector<std::string_view> attributeNames;
};

// Counts what the framework's writer produces without keeping it: long names and deep
// nesting make it write far more than was read.
class ByteCounter : public juce::OutputStream
{
public:
    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return count; }

    bool write (const void*, size_t numBytes) override
    {
        count += static_cast<juce::int64> (numBytes);
        return true;
    }

    bool writeRepeatedByte (juce::uint8, size_t numTimesToRepeat) override
    {
        count += static_cast<juce::int64> (numTimesToRepeat);
        return true;
    }

private:
    juce::int64 count = 0;
};

// The decimal exponents a float reaches, from its smallest subnormal to its largest value.
constexpr int lowestFloatExponent = -45;
constexpr int highestFloatExponent = std::numeric_limits<float>::max_exponent10;

// Reads the text as the framework's number reader does (white space, sign, digits with
// one point, then an exponent) and tells whether the exponent lies beyond any float.
bool hasExponentBeyondFloats (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();

    if (*p == '-' || *p == '+')
        ++p;

    bool hasDigits = false;

    for (bool hasPoint = false;; ++p)
    {
        if (p.isDigit())
            hasDigits = true;
        else if (*p == '.' && ! hasPoint)
            hasPoint = true;
        else
            break;
    }

    if (! hasDigits || (*p != 'e' && *p != 'E'))
        return false;

    ++p;
    const bool isNegative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    const auto limit = isNegative ? -lowestFloatExponent : highestFloatExponent;
    int exponent = 0;

    for (; p.isDigit() && exponent <= limit; ++p)
        exponent = exponent * 10 + static_cast<int> (*p - '0');

    return exponent > limit;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseDocument (const juce::String& text)
{
    if (text.getNumBytesAsUTF8() > maxDocumentBytes || ! MarkupScreen (text).accepts())
        return {};

    auto document = juce::parseXML (text);

    if (document == nullptr || writtenSize (*document) > maxWrittenDocumentBytes)
        return {};

    return document;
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

    // The decoder looks at the byte after a lone byte-order mark: a zero there ends the text.
    const auto size = static_cast<int> (bytes.getSize());
    bytes.append ("", 1);
    return parseDocument (juce::String::createStringFromData (bytes.getData(), size));
}

std::size_t writtenSize (const juce::XmlElement& element)
{
    ByteCounter counter;
    element.writeTo (counter);
    return static_cast<std::size_t> (counter.getPosition());
}

double readNumber (const juce::String& text)
{
    if (hasExponentBeyondFloats (text))
        return std::numeric_limits<double>::quiet_NaN();

    return text.getDoubleValue();
}
} // namespace orvane
