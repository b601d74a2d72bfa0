/*
 * Builds float parameters whose curve, text and text reader are picked by two enum values. A value
 * on its way to the host is clamped, turned into a proportion of its range and bent by a power;
 * the way back applies the inverse power and scales up again. Formatters write a plain value as
 * text, and readers undo that by matching fixed words, prefixes and suffixes before they fall back
 * on the framework's number reading. The functions work on their arguments alone and share no
 * changing state, but each curve pair and each formatter and reader pair must be changed together.
 */
#include "ParameterFactory.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace
{
// The single-precision number nearest to one third.
constexpr float cubeRootExponent = 0.33333334f;

// NaN fails both comparisons and passes through unchanged, while an infinity lands on the nearer
// end.
float clampToRange (float start, float end, float value)
{
    if (value > end)
        return end;
    if (value < start)
        return start;
    return value;
}

// Stops a bent position from scaling past the end of the range: 1.1 squared is 1.21 and becomes 1.
float clampToUnit (float value)
{
    if (value > 1.0f)
        return 1.0f;
    if (value < 0.0f)
        return 0.0f;
    return value;
}

// Needs end greater than start, since equal ends would divide by zero. Clamping first keeps the
// result within 0 to 1, which the fractional powers rely on, as a negative base would give NaN.
float proportionOf (float start, float end, float value)
{
    return (clampToRange (start, end, value) - start) / (end - start);
}

// Zero counts as positive, which changes nothing in the bipolar curves because the bent distance
// is 0 there.
float signOf (float value)
{
    return value < 0.0f ? -1.0f : 1.0f;
}

// With exponent 0.5, the value 25 in 0 to 100 has proportion 0.25 and lands at 0.5 on the host's
// scale.
float unipolarToNormalised (float start, float end, float value, float exponent)
{
    return std::pow (proportionOf (start, end, value), exponent);
}

// Undoes unipolarToNormalised when power is the inverse of its exponent: with power 2, position
// 0.5 becomes 0.25, which is 25 in 0 to 100.
float unipolarFromNormalised (float start, float end, float normalised, float power)
{
    const float c = clampToUnit (std::pow (normalised, power));
    return c * (end - start) + start;
}

// Bends the distance from the middle of the range, so that both halves mirror each other. With
// exponent 0.5, the value 250 in -1000 to 1000 gives p = 0.625, t = 0.25, a root of 0.5 and a
// result of 0.75; -250 gives 0.25.
float bipolarToNormalised (float start, float end, float value, float exponent)
{
    const float p = proportionOf (start, end, value);
    const float t = p + p - 1.0f;
    // The power sees only the magnitude, because a negative base with a fractional exponent gives
    // NaN; the sign is put back afterwards.
    return std::pow (std::fabs (t), exponent) * (signOf (t) * 0.5f) + 0.5f;
}

// The way back for the same example: position 0.75 gives t = 0.5, c = 0.25 with power 2, then
// 0.625 of the range, which is 250.
float bipolarFromNormalised (float start, float end, float normalised, float power)
{
    const float t = normalised + normalised - 1.0f;
    const float c = clampToUnit (std::pow (std::fabs (t), power));
    return ((signOf (t) * 0.5f) * c + 0.5f) * (end - start) + start;
}

juce::String withDecimals (float value, int decimals)
{
    return juce::String ((double) value, decimals);
}

// Drops the sign so that the caller can place it, with a gap, in front of the number.
juce::String magnitudeWithDecimals (float value, int decimals)
{
    return withDecimals (std::fabs (value), decimals);
}

// "- m unit", "+ m unit", or the zero text when the value is zero of either sign.
juce::String signedText (float value, const juce::String& magnitude, const juce::String& unit, const juce::String& zeroText)
{
    // The sign comes from the value and not from the rounded magnitude, so 0.04 with one decimal
    // reads "+ 0.0".
    if (value < 0.0f)
        return "- " + magnitude + unit;
    if (value > 0.0f)
        return "+ " + magnitude + unit;
    return zeroText;
}

// One way a format writes a value: a prefix, an unsigned number and a suffix; the value is the
// number times the scale.
struct TextShape
{
    // Either end may be empty, and an empty one matches any text.
    const char* prefix;
    const char* suffix;
    // Carries both sign and unit: -1 for a minus prefix, 1000 for a kHz suffix.
    double scale;
};

// A word that a format writes in place of a number.
struct NamedValue
{
    const char* text;
    float value;
};

// True when the whole text is one unsigned number; it is read as the framework reads numbers.
bool readUnsignedNumber (const juce::String& text, double& number)
{
    // The framework's reader would also take leading white space or a sign, so text such as "- -5
    // dB" is refused here before it gets that far.
    if (! juce::CharacterFunctions::isDigit (text[0]))
        return false;

    auto end = text.getCharPointer();
    // Moves the pointer past what it has read, so the pointer stands at the end only if nothing
    // follows the number.
    number = juce::CharacterFunctions::readDoubleValue (end);
    return end.isEmpty();
}

// Tries the fixed words first, then the shapes in their given order, and the first match wins.
// Words must match exactly, including case.
float readText (const juce::String& text, std::initializer_list<TextShape> shapes, std::initializer_list<NamedValue> names = {})
{
    for (const auto& name : names)
        if (text == name.text)
            return name.value;

    for (const auto& shape : shapes)
    {
        const auto prefixLength = (int) std::strlen (shape.prefix);
        // For "- 5.0 dB" this is 8 - 2 - 3 = 3, which leaves "5.0". It turns negative when the
        // text is shorter than prefix and suffix together, so it is tested before the text is cut.
        const auto numberLength = text.length() - prefixLength - (int) std::strlen (shape.suffix);
        double number = 0.0;
        if (numberLength > 0 && text.startsWith (shape.prefix) && text.endsWith (shape.suffix)
            && readUnsignedNumber (text.substring (prefixLength, prefixLength + numberLength), number))
            return (float) (shape.scale * number);
    }

    // Any other text is read as the framework reads typed text without a reader of ours.
    return text.getFloatValue();
}

// "- m unit", "+ m unit" and "m unit".
float readSignedText (const juce::String& text, const char* unit)
{
    // The shape without a sign catches the zero texts, such as "0.0 dB" and "0 ms", as well as a
    // number typed with its unit but no sign.
    return readText (text, { { "- ", unit, -1.0 }, { "+ ", unit, 1.0 }, { "", unit, 1.0 } });
}

// The value itself, minus sign included, then the unit.
float readPlainText (const juce::String& text, const char* unit)
{
    // The minus has to be part of a prefix, because readUnsignedNumber accepts no sign: "-5.0 %"
    // is read as 5 times -1.
    return readText (text, { { "-", unit, -1.0 }, { "", unit, 1.0 } });
}

float readInteger (const juce::String& text)
{
    // With neither shapes nor words, every text goes straight to the framework's number reading.
    return readText (text, {});
}

float readDecibels (const juce::String& text)
{
    return readSignedText (text, " dB");
}

float readDegrees (const juce::String& text)
{
    return readText (text, { { "", " deg", 1.0 } });
}

float readFrequency (const juce::String& text)
{
    // The space in each suffix keeps the two apart: "2.5 kHz" does not end in " Hz", so it is read
    // as 2500 and never as 2.5.
    return readText (text, { { "", " kHz", 1000.0 }, { "", " Hz", 1.0 } });
}

float readMilliseconds (const juce::String& text)
{
    return readPlainText (text, " ms");
}

float readSignedMilliseconds (const juce::String& text)
{
    return readSignedText (text, " ms");
}

float readPercent (const juce::String& text)
{
    return readPlainText (text, " %");
}

float readSignedPercent (const juce::String& text)
{
    return readSignedText (text, " %");
}

float readSemitones (const juce::String& text)
{
    return readSignedText (text, " st");
}

float readPlaybackRate (const juce::String& text)
{
    // The direction words are part of the suffix, so the sign and the word must agree: "- 1.50 x
    // REV" gives -1.5, but "- 1.50 x FWD" matches no shape.
    return readText (text, { { "- ", " x REV", -1.0 }, { "+ ", " x FWD", 1.0 } }, { { "STOP", 0.0f } });
}

float readMode (const juce::String& text)
{
    // These words and numbers must match those in formatMode. A typed "2" is no word and reaches
    // the fallback, which gives 2.
    return readText (text, {}, { { "Lo-Fi", 0.0f }, { "Vintage", 1.0f }, { "Modern", 2.0f } });
}
} // namespace

float linearToNormalised (float start, float end, float value)
{
    return proportionOf (start, end, value);
}

float linearFromNormalised (float start, float end, float normalised)
{
    return clampToUnit (normalised) * (end - start) + start;
}

float squareToNormalised (float start, float end, float value)
{
    // This exponent and the 2 in squareFromNormalised must stay inverse, or a value would shift
    // each time it passes through the host's scale.
    return unipolarToNormalised (start, end, value, 0.5f);
}

float squareFromNormalised (float start, float end, float normalised)
{
    return unipolarFromNormalised (start, end, normalised, 2.0f);
}

float cubeToNormalised (float start, float end, float value)
{
    // The exponent is a rounded third, so a round trip through the cube curves comes back close to
    // the value but not always bit for bit.
    return unipolarToNormalised (start, end, value, cubeRootExponent);
}

float cubeFromNormalised (float start, float end, float normalised)
{
    return unipolarFromNormalised (start, end, normalised, 3.0f);
}

float bipolarSquareToNormalised (float start, float end, float value)
{
    return bipolarToNormalised (start, end, value, 0.5f);
}

float bipolarSquareFromNormalised (float start, float end, float normalised)
{
    return bipolarFromNormalised (start, end, normalised, 2.0f);
}

float bipolarCubeToNormalised (float start, float end, float value)
{
    return bipolarToNormalised (start, end, value, cubeRootExponent);
}

float bipolarCubeFromNormalised (float start, float end, float normalised)
{
    return bipolarFromNormalised (start, end, normalised, 3.0f);
}

// The maximum length is ignored by every formatter: a text is never shortened to fit.

juce::String formatInteger (float value, int)
{
    // The cast cuts towards zero and does not round: 2.9 gives "2" and -2.9 gives "-2".
    return juce::String ((int) value);
}

juce::String formatDecibels (float value, int)
{
    const auto m = magnitudeWithDecimals (value, 1);
    // Zero keeps its decimal here, as "0.0 dB", unlike the signed percent and millisecond formats.
    return signedText (value, m, " dB", m + " dB");
}

juce::String formatDegrees (float value, int)
{
    auto m = magnitudeWithDecimals (value, 2);
    // Fewer decimals are shown as the angle grows. The digits are cut off, not rounded again:
    // 12.37 becomes "12.3", and 180 goes from "180.00" to "180" by losing the point as well.
    if (value >= 5.0f && value < 20.0f)
        m = m.dropLastCharacters (1);
    else if (value >= 20.0f)
        m = m.dropLastCharacters (3);
    return m + " deg";
}

juce::String formatFrequency (float value, int)
{
    int decimals = 2;
    if (value >= 10.0f && value < 1000.0f)
    {
        // Rounding comes before the kHz test below, so 999.6 turns into 1000 and is shown as "1.0
        // kHz" and not as "1000 Hz".
        value = std::round (value);
        decimals = 0;
    }

    if (value >= 1000.0f)
        return withDecimals (value * 0.001f, 1) + " kHz";
    return withDecimals (value, decimals) + " Hz";
}

juce::String formatMilliseconds (float value, int)
{
    auto t = withDecimals (value, 1);
    // From 50 up the point and its digit are cut off, so 62.7 reads "62 ms". Negative values keep
    // their decimal.
    if (value >= 50.0f)
        t = t.dropLastCharacters (2);
    return t + " ms";
}

juce::String formatSignedMilliseconds (float value, int)
{
    auto m = magnitudeWithDecimals (value, 1);
    // Tests both signs because the value is still signed here; 100 gives "+ 100 ms" and -100 gives
    // "- 100 ms".
    if (value >= 50.0f || value <= -50.0f)
        m = m.dropLastCharacters (2);
    return signedText (value, m, " ms", "0 ms");
}

juce::String formatPercent (float value, int)
{
    // A minus sits directly against the number, the form that readPlainText expects.
    return withDecimals (value, 1) + " %";
}

juce::String formatSignedPercent (float value, int)
{
    return signedText (value, magnitudeWithDecimals (value, 1), " %", "0 %");
}

juce::String formatSemitones (float value, int)
{
    const auto m = magnitudeWithDecimals (value, 0);
    return signedText (value, m, " st", m + " st");
}

juce::String formatPlaybackRate (float value, int)
{
    const auto m = magnitudeWithDecimals (value, 2);
    if (value < 0.0f)
        return "- " + m + " x REV";
    if (value > 0.0f)
        return "+ " + m + " x FWD";
    return "STOP";
}

juce::String formatMode (float value, int)
{
    if (value == 0.0f)
        return "Lo-Fi";
    if (value == 1.0f)
        return "Vintage";
    if (value == 2.0f)
        return "Modern";
    // Only exactly 0, 1 and 2 have a word; a value between them, such as 0.5, gives an empty text.
    return {};
}

// Must pick the same curve as makeFromNormalisedFunction for each enumerator, because
// makeFloatParameter combines the two results in one range.
ValueRemapFunction makeToNormalisedFunction (RangeCurve curve)
{
    switch (curve)
    {
        case RangeCurve::Linear:        return linearToNormalised;
        case RangeCurve::Square:        return squareToNormalised;
        case RangeCurve::BipolarSquare: return bipolarSquareToNormalised;
        case RangeCurve::Cube:          return cubeToNormalised;
        case RangeCurve::BipolarCube:   return bipolarCubeToNormalised;
    }
    // Reached only by a number cast to RangeCurve that matches no enumerator.
    return linearToNormalised;
}

ValueRemapFunction makeFromNormalisedFunction (RangeCurve curve)
{
    switch (curve)
    {
        case RangeCurve::Linear:        return linearFromNormalised;
        case RangeCurve::Square:        return squareFromNormalised;
        case RangeCurve::BipolarSquare: return bipolarSquareFromNormalised;
        case RangeCurve::Cube:          return cubeFromNormalised;
        case RangeCurve::BipolarCube:   return bipolarCubeFromNormalised;
    }
    return linearFromNormalised;
}

ValueFormatter makeValueFormatter (ValueFormat format)
{
    switch (format)
    {
        case ValueFormat::Integer:            return formatInteger;
        case ValueFormat::Decibels:           return formatDecibels;
        case ValueFormat::Degrees:            return formatDegrees;
        case ValueFormat::Frequency:          return formatFrequency;
        case ValueFormat::Milliseconds:       return formatMilliseconds;
        case ValueFormat::SignedMilliseconds: return formatSignedMilliseconds;
        case ValueFormat::Percent:            return formatPercent;
        case ValueFormat::SignedPercent:      return formatSignedPercent;
        case ValueFormat::Semitones:          return formatSemitones;
        case ValueFormat::PlaybackRate:       return formatPlaybackRate;
        case ValueFormat::Mode:               return formatMode;
    }
    return formatInteger;
}

// Must stay in step with makeValueFormatter: a new format needs a case in both, or its text would
// be read by readInteger, which knows no units.
ValueReader makeValueReader (ValueFormat format)
{
    switch (format)
    {
        case ValueFormat::Integer:            return readInteger;
        case ValueFormat::Decibels:           return readDecibels;
        case ValueFormat::Degrees:            return readDegrees;
        case ValueFormat::Frequency:          return readFrequency;
        case ValueFormat::Milliseconds:       return readMilliseconds;
        case ValueFormat::SignedMilliseconds: return readSignedMilliseconds;
        case ValueFormat::Percent:            return readPercent;
        case ValueFormat::SignedPercent:      return readSignedPercent;
        case ValueFormat::Semitones:          return readSemitones;
        case ValueFormat::PlaybackRate:       return readPlaybackRate;
        case ValueFormat::Mode:               return readMode;
    }
    return readInteger;
}

std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const juce::String& id,
                                                               const juce::String& name,
                                                               ParameterRange range,
                                                               float defaultValue,
                                                               ValueFormat format,
                                                               RangeCurve curve)
{
    // The function from the host's scale comes first. Both functions have the same type, so
    // swapping them would still compile and would reverse every curve. The empty last argument
    // means that values are not snapped to steps.
    juce::NormalisableRange<float> normalisableRange (range.start,
                                                      range.end,
                                                      makeFromNormalisedFunction (curve),
                                                      makeToNormalisedFunction (curve),
                                                      {});

    // The label stays empty because the formatters already write the unit; a host that appends the
    // label would show it twice.
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withLabel ("")
                          .withCategory (juce::AudioProcessorParameter::genericParameter)
                          .withStringFromValueFunction (makeValueFormatter (format))
                          .withValueFromStringFunction (makeValueReader (format));

    // The default goes in as a plain value, such as 100 ms, and not as a position from 0 to 1.
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 },
                                                        name,
                                                        normalisableRange,
                                                        defaultValue,
                                                        attributes);
}
