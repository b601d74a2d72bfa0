/*
 * Declares the choices and functions that turn a range, a default, a format and a curve into a
 * host parameter. makeFloatParameter is the way in: it gets the curve pair, the formatter and the
 * reader from the make functions and hands them to the framework. Within the range, the two
 * functions of one curve undo each other, apart from rounding.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Response curves: how a parameter's value maps onto the host's normalised 0..1 scale.
enum class RangeCurve
{
    Linear = 0,
    // Gives finer control near the start: half way along 0 to 100 is 25.
    Square = 1,
    // Gives finer control around the middle, on both sides: in -1000 to 1000, position 0.75 is 250
    // and 0.25 is -250.
    BipolarSquare = 2,
    // Finer still near the start: half way along 0 to 180 is 22.5.
    Cube = 3,
    BipolarCube = 4
};

// Value-to-text formats of the parameters.
enum class ValueFormat
{
    Integer = 0,
    Decibels = 1,
    Degrees = 2,
    // Takes hertz, and switches to kHz in the text from 1000 up.
    Frequency = 3,
    Milliseconds = 4,
    SignedMilliseconds = 5,
    Percent = 6,
    SignedPercent = 7,
    Semitones = 8,
    PlaybackRate = 9,
    Mode = 10
};

using ValueRemapFunction = juce::NormalisableRange<float>::ValueRemapFunction;
using ValueFormatter = std::function<juce::String (float, int)>;
using ValueReader = std::function<float (const juce::String&)>;

float linearToNormalised (float start, float end, float value);
float linearFromNormalised (float start, float end, float normalised);
float squareToNormalised (float start, float end, float value);
float squareFromNormalised (float start, float end, float normalised);
float bipolarSquareToNormalised (float start, float end, float value);
float bipolarSquareFromNormalised (float start, float end, float normalised);
float cubeToNormalised (float start, float end, float value);
float cubeFromNormalised (float start, float end, float normalised);
float bipolarCubeToNormalised (float start, float end, float value);
float bipolarCubeFromNormalised (float start, float end, float normalised);

juce::String formatInteger (float value, int maximumLength);
juce::String formatDecibels (float value, int maximumLength);
juce::String formatDegrees (float value, int maximumLength);
juce::String formatFrequency (float value, int maximumLength);
juce::String formatMilliseconds (float value, int maximumLength);
juce::String formatSignedMilliseconds (float value, int maximumLength);
juce::String formatPercent (float value, int maximumLength);
juce::String formatSignedPercent (float value, int maximumLength);
juce::String formatSemitones (float value, int maximumLength);
juce::String formatPlaybackRate (float value, int maximumLength);
juce::String formatMode (float value, int maximumLength);

ValueRemapFunction makeToNormalisedFunction (RangeCurve curve);
ValueRemapFunction makeFromNormalisedFunction (RangeCurve curve);
ValueFormatter makeValueFormatter (ValueFormat format);

// Reads the texts that the format's formatter writes back to values; any other text is read
// as the framework reads typed text (its leading number).
ValueReader makeValueReader (ValueFormat format);

// Both ends are plain values, and start must be below end because the curves divide by their
// difference.
struct ParameterRange
{
    float start;
    float end;
};

// The default must lie within the range and is given in the same plain units. The caller owns the
// result until it hands it to a processor.
std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const juce::String& id,
                                                               const juce::String& name,
                                                               ParameterRange range,
                                                               float defaultValue,
                                                               ValueFormat format,
                                                               RangeCurve curve);
