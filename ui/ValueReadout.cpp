/*
 * Turns a bound parameter's value into label text, once when the listener is set and again
 * whenever a change is reported.
 */
#include "ValueReadout.h"

#include "Fonts.h"

namespace orvane
{
namespace
{
constexpr int maximumTextLength = 100;
}

Orvane_Label::Orvane_Label (juce::AudioProcessorValueTreeState* valueTreeState, juce::String parameterID)
    : juce::Label ({}, {}),
      attachment (valueTreeState, parameterID)
{
    setFont (labelFont());
    setColour (juce::Label::textColourId, juce::Colour (0xffdcdcdc));
    setJustificationType (juce::Justification::centred);
    attachment.setListener (this);
}

Orvane_Label::~Orvane_Label()
{
    // Detaches while the label is still whole, before its members go.
    attachment.setListener (nullptr);
}

void Orvane_Label::mouseUp (const juce::MouseEvent&) {}

void Orvane_Label::parameterChanged (juce::RangedAudioParameter* parameter, float newValue)
{
    const auto& range = parameter->getNormalisableRange();
    // The value arrives in the parameter's units, but getText expects a position from 0 to 1: on a
    // linear 0 to 200 range, 50 becomes 0.25.
    const auto normalised = range.convertTo0to1 (range.snapToLegalValue (newValue));
    setText (parameter->getText (normalised, maximumTextLength), juce::dontSendNotification);
}
} // namespace orvane
