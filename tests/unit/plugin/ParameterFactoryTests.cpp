/*
 * Checks the building blocks of the plug-in's parameters: the curves between plain and normalised
 * values, the formatters that write a value as text and the readers that turn text back into a
 * value. Most tests walk a table of cases and pick the function under test by its enum value, so a
 * new case is usually just a new row. The last test joins the pieces in one finished parameter and
 * checks them through the framework's interface.
 */
#include "plugin/ParameterFactory.h"

#include <gtest/gtest.h>

namespace
{
// The name is used only to label failures, since an enum class value does not print by itself.
struct CurveFunctions
{
    const char* name;
    RangeCurve curve;
};

const CurveFunctions allCurves[] = {
    { "Linear", RangeCurve::Linear },
    { "Square", RangeCurve::Square },
    { "BipolarSquare", RangeCurve::BipolarSquare },
    { "Cube", RangeCurve::Cube },
    { "BipolarCube", RangeCurve::BipolarCube },
};

// Used in both directions: textCases goes from value to text, readCases from text to value. The
// two tables differ where rounding loses digits, as -3.26 dB is written "- 3.3 dB" and that reads
// as -3.3.
struct TextCase
{
    ValueFormat format;
    float value;
    const char* text;
};

// Texts whose rounding, truncation or sign rules are easy to get wrong.
const TextCase textCases[] = {
    { ValueFormat::Integer, -2.7f, "-2" },
    { ValueFormat::Integer, 3.9f, "3" },
    { ValueFormat::Decibels, 0.0f, "0.0 dB" },
    { ValueFormat::Decibels, -3.26f, "- 3.3 dB" },
    { ValueFormat::Decibels, 6.0f, "+ 6.0 dB" },
    { ValueFormat::Degrees, 4.996f, "5.00 deg" },
    { ValueFormat::Degrees, 19.996f, "20.0 deg" },
    { ValueFormat::Degrees, 20.0f, "20 deg" },
    { ValueFormat::Degrees, 20.5f, "20 deg" },
    { ValueFormat::Degrees, 179.996f, "180 deg" },
    { ValueFormat::Degrees, -3.0f, "3.00 deg" },
    { ValueFormat::Frequency, 0.05f, "0.05 Hz" },
    { ValueFormat::Frequency, 9.996f, "10.00 Hz" },
    { ValueFormat::Frequency, 10.0f, "10 Hz" },
    { ValueFormat::Frequency, 440.4f, "440 Hz" },
    { ValueFormat::Frequency, 999.5f, "1.0 kHz" },
    { ValueFormat::Frequency, 1234.0f, "1.2 kHz" },
    { ValueFormat::Milliseconds, 12.34f, "12.3 ms" },
    { ValueFormat::Milliseconds, 123.46f, "123 ms" },
    { ValueFormat::SignedMilliseconds, 49.96f, "+ 50.0 ms" },
    { ValueFormat::SignedMilliseconds, 50.0f, "+ 50 ms" },
    { ValueFormat::SignedMilliseconds, 123.46f, "+ 123 ms" },
    { ValueFormat::SignedMilliseconds, -1000.0f, "- 1000 ms" },
    { ValueFormat::SignedMilliseconds, -0.4f, "- 0.4 ms" },
    { ValueFormat::SignedMilliseconds, 0.0f, "0 ms" },
    { ValueFormat::SignedMilliseconds, -0.0f, "0 ms" },
    { ValueFormat::Percent, 0.0f, "0.0 %" },
    { ValueFormat::Percent, 65.0f, "65.0 %" },
    { ValueFormat::SignedPercent, 0.0f, "0 %" },
    { ValueFormat::SignedPercent, -12.34f, "- 12.3 %" },
    { ValueFormat::SignedPercent, 100.0f, "+ 100.0 %" },
    { ValueFormat::Semitones, 0.0f, "0 st" },
    { ValueFormat::Semitones, 12.5f, "+ 12.5 st" },
    { ValueFormat::Semitones, -7.0f, "- 7 st" },
    { ValueFormat::PlaybackRate, 0.0f, "STOP" },
    { ValueFormat::PlaybackRate, 1.5f, "+ 1.50 x FWD" },
    { ValueFormat::PlaybackRate, -0.25f, "- 0.25 x REV" },
    { ValueFormat::Mode, 0.0f, "Lo-Fi" },
    { ValueFormat::Mode, 1.0f, "Vintage" },
    { ValueFormat::Mode, 2.0f, "Modern" },
    { ValueFormat::Mode, 0.5f, "" },
    { ValueFormat::Mode, 3.0f, "" },
};

// Kept by hand, so a format missing here is not covered by the test of texts without units.
const ValueFormat allFormats[] = {
    ValueFormat::Integer,     ValueFormat::Decibels,      ValueFormat::Degrees,
    ValueFormat::Frequency,   ValueFormat::Milliseconds,  ValueFormat::SignedMilliseconds,
    ValueFormat::Percent,     ValueFormat::SignedPercent, ValueFormat::Semitones,
    ValueFormat::PlaybackRate, ValueFormat::Mode,
};

// Shown texts, signs, units, prefixes and words included, and the values they stand for.
const TextCase readCases[] = {
    { ValueFormat::Integer, -2.0f, "-2" },
    { ValueFormat::Decibels, -3.3f, "- 3.3 dB" },
    { ValueFormat::Decibels, 6.0f, "+ 6.0 dB" },
    { ValueFormat::Decibels, 0.0f, "0.0 dB" },
    { ValueFormat::Degrees, 5.0f, "5.00 deg" },
    { ValueFormat::Degrees, 180.0f, "180 deg" },
    { ValueFormat::Frequency, 0.05f, "0.05 Hz" },
    { ValueFormat::Frequency, 440.0f, "440 Hz" },
    { ValueFormat::Frequency, 1000.0f, "1.0 kHz" },
    { ValueFormat::Frequency, 1200.0f, "1.2 kHz" },
    { ValueFormat::Milliseconds, -5.0f, "-5.0 ms" },
    { ValueFormat::Milliseconds, 123.0f, "123 ms" },
    { ValueFormat::SignedMilliseconds, -500.0f, "- 500 ms" },
    { ValueFormat::SignedMilliseconds, 12.5f, "+ 12.5 ms" },
    { ValueFormat::SignedMilliseconds, 0.0f, "0 ms" },
    { ValueFormat::Percent, 65.0f, "65.0 %" },
    { ValueFormat::SignedPercent, 50.0f, "+ 50.0 %" },
    { ValueFormat::SignedPercent, -100.0f, "- 100.0 %" },
    { ValueFormat::SignedPercent, 0.0f, "0 %" },
    { ValueFormat::Semitones, 12.5f, "+ 12.5 st" },
    { ValueFormat::Semitones, -7.0f, "- 7 st" },
    { ValueFormat::Semitones, 0.0f, "0 st" },
    { ValueFormat::PlaybackRate, 0.0f, "STOP" },
    { ValueFormat::PlaybackRate, 1.5f, "+ 1.50 x FWD" },
    { ValueFormat::PlaybackRate, -0.25f, "- 0.25 x REV" },
    { ValueFormat::Mode, 0.0f, "Lo-Fi" },
    { ValueFormat::Mode, 1.0f, "Vintage" },
    { ValueFormat::Mode, 2.0f, "Modern" },
};

// Each row supplies three test values: the start, the middle and the end of the range.
struct FormatRange
{
    ValueFormat format;
    float start;
    float end;
};

// The parameters' own ranges, and ranges that reach every text of the formats they leave unused.
const FormatRange formatRanges[] = {
    { ValueFormat::Integer, -10.0f, 10.0f },
    { ValueFormat::Decibels, -60.0f, 12.0f },
    { ValueFormat::Degrees, 0.0f, 180.0f },
    { ValueFormat::Frequency, 0.05f, 5.0f },
    { ValueFormat::Frequency, 20.0f, 20000.0f },
    { ValueFormat::Milliseconds, -100.0f, 1000.0f },
    { ValueFormat::SignedMilliseconds, -1000.0f, 1000.0f },
    { ValueFormat::Percent, 0.0f, 100.0f },
    { ValueFormat::SignedPercent, -100.0f, 100.0f },
    { ValueFormat::Semitones, -24.0f, 24.0f },
    { ValueFormat::PlaybackRate, -2.0f, 2.0f },
    { ValueFormat::Mode, 0.0f, 2.0f },
};
} // namespace

// The ends are compared exactly, not within a tolerance, because a parameter at its limit must
// show and store the limit itself.
TEST (RangeCurves, MapTheEndsOfTheRangeAndClampOutsideIt)
{
    for (const auto& c : allCurves)
    {
        SCOPED_TRACE (c.name);
        const auto to = makeToNormalisedFunction (c.curve);
        const auto from = makeFromNormalisedFunction (c.curve);

        EXPECT_EQ (to (-1000.0f, 1000.0f, -1000.0f), 0.0f);
        EXPECT_EQ (to (-1000.0f, 1000.0f, 1000.0f), 1.0f);
        // Values beyond the range land on the nearer end, so -5000 maps to 0 just as -1000 does.
        EXPECT_EQ (to (-1000.0f, 1000.0f, -5000.0f), 0.0f);
        EXPECT_EQ (to (-1000.0f, 1000.0f, 5000.0f), 1.0f);
        EXPECT_EQ (from (0.05f, 5.0f, 0.0f), 0.05f);
        EXPECT_EQ (from (0.05f, 5.0f, 1.0f), 5.0f);
        EXPECT_EQ (from (0.05f, 5.0f, 1.5f), 5.0f);
    }
}

// A symmetric range must put 0 at exactly 0.5. The slightest rounding error would leave the middle
// of a pre-delay control just off 0 and give it a signed text instead of "0 ms".
TEST (RangeCurves, BipolarCurvesCentreZeroExactly)
{
    for (auto curve : { RangeCurve::BipolarSquare, RangeCurve::BipolarCube })
    {
        EXPECT_EQ (makeToNormalisedFunction (curve) (-1000.0f, 1000.0f, 0.0f), 0.5f);
        EXPECT_EQ (makeFromNormalisedFunction (curve) (-1000.0f, 1000.0f, 0.5f), 0.0f);
    }
}

TEST (RangeCurves, ShapeTheScaleAsTheirPowersSay)
{
    // A quarter of the range sits at the square root of a quarter on the Square curve.
    EXPECT_FLOAT_EQ (squareToNormalised (0.0f, 100.0f, 25.0f), 0.5f);
    // The way back squares the position: 0.5 becomes 0.25, a quarter of 100.
    EXPECT_FLOAT_EQ (squareFromNormalised (0.0f, 100.0f, 0.5f), 25.0f);
    // The cube root uses the float nearest to a third, so 1 Hz on 0.05..5 lands near 0.5768.
    EXPECT_NEAR (cubeToNormalised (0.05f, 5.0f, 1.0f), 0.5768f, 1.0e-4f);
    // Going there and back through the cube root rounds twice, so the result is compared within a
    // tolerance.
    EXPECT_NEAR (cubeFromNormalised (0.05f, 5.0f, cubeToNormalised (0.05f, 5.0f, 1.0f)), 1.0f, 1.0e-5f);
    // 100 ms on the bipolar square pre-delay range.
    EXPECT_NEAR (bipolarSquareToNormalised (-1000.0f, 1000.0f, 100.0f), 0.6581139f, 1.0e-6f);
    // 100 is a tenth of the half range, its square root is 0.3162, and half of that is added to
    // 0.5. For -100 it is subtracted, which gives 0.3419.
    EXPECT_NEAR (bipolarSquareToNormalised (-1000.0f, 1000.0f, -100.0f), 1.0f - 0.6581139f, 1.0e-6f);
    // 0.75 lies halfway from the centre to the top, and 0.5 cubed is 0.125.
    EXPECT_NEAR (bipolarCubeFromNormalised (-1.0f, 1.0f, 0.75f), 0.125f, 1.0e-6f);
}

// Several rows sit in pairs around a switch in the number of decimals. 9.996 Hz gives "10.00 Hz"
// and 10 Hz gives "10 Hz", so there the decimals follow the value before rounding.
TEST (ValueFormats, WriteTheirTexts)
{
    for (const auto& c : textCases)
        EXPECT_EQ (makeValueFormatter (c.format) (c.value, 100), c.text)
            << "format " << static_cast<int> (c.format) << ", value " << c.value;
}

// Limits of 2 and 1 characters are far shorter than the texts, which must still come out whole.
TEST (ValueFormats, IgnoreTheMaximumLength)
{
    EXPECT_EQ (formatSignedMilliseconds (-1000.0f, 2), "- 1000 ms");
    EXPECT_EQ (formatFrequency (1234.0f, 1), "1.2 kHz");
}

// The comparison is exact, so a reader has to deliver the float nearest to the number shown, with
// the unit applied: "1.2 kHz" must give 1200.
TEST (ValueReaders, ReadTheShownTextsBack)
{
    for (const auto& c : readCases)
        EXPECT_EQ (makeValueReader (c.format) (c.text), c.value) << "format " << static_cast<int> (c.format) << ", text " << c.text;
}

// A text holds fewer digits than the value, so the texts are compared and not the values. The
// middle of 0.05 to 5 Hz is 2.525, which two decimals cannot hold, yet the value read back must
// show the same text.
TEST (ValueReaders, ReadEveryTextAtTheRangeEndsAndMiddleToAValueThatShowsTheSame)
{
    for (const auto& r : formatRanges)
    {
        const auto format = makeValueFormatter (r.format);
        const auto read = makeValueReader (r.format);
        // In the ranges that are symmetric about 0 the middle also tests the text for zero, such
        // as "STOP". For Mode the three values are 0, 1 and 2, one for each name.
        for (float value : { r.start, 0.5f * (r.start + r.end), r.end })
        {
            const auto text = format (value, 100);
            EXPECT_EQ (format (read (text), 100), text) << "format " << static_cast<int> (r.format) << ", value " << value;
        }
    }
}

// Text without the format's own unit or words gets the plain number parsing of juce::String,
// whatever the format. Empty text and "fast" therefore read as 0, and "1e3" as 1000.
TEST (ValueReaders, ReadOtherTextsAsTheFrameworkDoes)
{
    for (auto f : allFormats)
        for (const char* text : { "12.5", "-3", "+7", "1e3", "", "fast" })
            EXPECT_EQ (makeValueReader (f) (text), juce::String (text).getFloatValue())
                << "format " << static_cast<int> (f) << ", text " << text;
}

TEST (FloatParameters, CarryTheirRangeDefaultCurveAndText)
{
    auto parameter = makeFloatParameter ("PreDelay", "Pre Delay", { -1000.0f, 1000.0f }, 100.0f,
                                         ValueFormat::SignedMilliseconds, RangeCurve::BipolarSquare);
    // The calls below go through the base class, the interface a host uses, where values are
    // normalised to 0 to 1.
    juce::AudioProcessorParameter& hosted = *parameter;

    EXPECT_EQ (parameter->getParameterID(), "PreDelay");
    EXPECT_EQ (parameter->getName (100), "Pre Delay");
    // The value text already contains its unit, so a label would make a host that appends it show
    // the unit twice.
    EXPECT_EQ (parameter->getLabel(), "");
    EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
    // The default was given as 100 ms but is reported as a position on the curve, about 0.658.
    EXPECT_EQ (hosted.getDefaultValue(), bipolarSquareToNormalised (-1000.0f, 1000.0f, 100.0f));
    EXPECT_EQ (hosted.getText (0.5f, 100), "0 ms");
    // A position past the top is clamped before it is written, so 1.5 shows the end of the range.
    EXPECT_EQ (hosted.getText (1.5f, 100), "+ 1000 ms");
    // Unlike the default above, get returns plain milliseconds.
    EXPECT_NEAR (parameter->get(), 100.0f, 1.0e-3f);

    // Typed text is read as a number and normalised through the curve.
    EXPECT_EQ (hosted.getValueForText ("-1000"), 0.0f);
    EXPECT_EQ (hosted.getValueForText ("0"), 0.5f);
    // The spaced sign and the unit must both be understood: -500 is half of the lower side, so the
    // position is 0.5 minus half the square root of 0.5, about 0.146.
    EXPECT_EQ (hosted.getValueForText ("- 500 ms"), bipolarSquareToNormalised (-1000.0f, 1000.0f, -500.0f));
}
