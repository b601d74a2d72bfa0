/*
 * Turns pointer movement into parameter changes and draws the bar at the resulting value. A press
 * opens a gesture on the attachment, drags send normalised values through it, and the release
 * closes it. Changes also arrive from the attachment through parameterChanged, which updates the
 * picture without sending anything back. The value kept here is always the normalised one, from 0
 * to 1.
 */
#include "BarSlider.h"

#include "UnitClamp.h"

namespace orvane
{
namespace
{
// One unit of pointer movement with Shift held moves the value by this much.
constexpr float fineDragPerUnit = 0.0002f;
} // namespace

Orvane_Slider::Orvane_Slider (juce::AudioProcessorValueTreeState* valueTreeState, juce::String parameterID)
    : attachment (valueTreeState, parameterID)
{
    setColour (trackColourId, juce::Colour (0xff1e1e1e));
    setColour (thumbColourId, juce::Colour (0xffdcdcdc));
    attachment.setListener (this);
}

Orvane_Slider::~Orvane_Slider()
{
    // Members are destroyed after this body, so detaching first keeps the attachment from calling
    // a slider that is already partly gone.
    attachment.setListener (nullptr);
}

void Orvane_Slider::enableCentreMark()
{
    showCentreMark = true;
}

void Orvane_Slider::setDisplayedValue (float newValue)
{
    value = clampToUnit (newValue);
    repaint();
}

void Orvane_Slider::parameterChanged (juce::RangedAudioParameter* parameter, float newValue)
{
    const auto& range = parameter->getNormalisableRange();
    // The value arrives in the parameter's own units. It is snapped to a legal step before it is
    // normalised, so the bar shows what the parameter can really hold.
    value = clampToUnit (range.convertTo0to1 (range.snapToLegalValue (newValue)));
    repaint();
}

float Orvane_Slider::getSpan() const
{
    const auto half = thumbWidth * 0.5f;
    // The distance the thumb's left edge can travel: at a width of 200 it is 193 - 7 = 186.
    return juce::jmax ((float) getWidth() - half, half) - half;
}

float Orvane_Slider::positionOf (const juce::MouseEvent& event) const
{
    // Not clamped here: the attachment clamps to 0..1.
    return (event.position.x - thumbWidth * 0.5f) / getSpan();
}

void Orvane_Slider::setFromPointer (const juce::MouseEvent& event)
{
    attachment.setNormalisedValue (positionOf (event));
}

void Orvane_Slider::mouseDown (const juce::MouseEvent& event)
{
    lastMouseX = event.position.x;
    attachment.beginGesture();

    if (event.getNumberOfClicks() >= 2 || event.mods.isAltDown())
    {
        // Stays set until the release, so that the drag and release of this same click do not
        // overwrite the default with the pointer's position.
        resetClickActive = 1.0f;
        attachment.resetToDefault();
    }
    else if (! event.mods.isShiftDown())
    {
        setFromPointer (event);
    }
    // Shift alone only prepares a fine drag.
}

void Orvane_Slider::mouseDrag (const juce::MouseEvent& event)
{
    if (resetClickActive != 0.0f)
        return;

    if (event.mods.isShiftDown())
    {
        const auto x = event.position.x;
        const auto distance = lastMouseX - x;
        lastMouseX = x;
        // Moving right makes the distance negative, so 50 units to the right add 0.01. The value
        // is clamped here first, and the attachment then gets the clamped one.
        setDisplayedValue (value - distance * fineDragPerUnit);
        attachment.setNormalisedValue (value);
    }
    else
    {
        setFromPointer (event);
    }
}

void Orvane_Slider::mouseUp (const juce::MouseEvent& event)
{
    // After a reset or with Shift held the pointer's position must not count, or the value would
    // jump to it on release.
    if (resetClickActive == 0.0f && ! event.mods.isShiftDown())
        setFromPointer (event);

    resetClickActive = 0.0f;
    attachment.endGesture();
}

void Orvane_Slider::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto t = thumbWidth;
    const auto half = t * 0.5f;

    g.setColour (findColour (trackColourId));
    g.fillRoundedRectangle (juce::Rectangle<float> (0.0f, 8.0f, w, h - 16.0f), half - 5.0f);

    g.setColour (findColour (thumbColourId));
    // At value 1 and a width of 200 the thumb runs from 186 to 200, flush with the right end.
    g.fillRoundedRectangle (juce::Rectangle<float> (getSpan() * value, 3.0f, t, h - 6.0f), half - 2.0f);

    if (showCentreMark)
    {
        // The mark's left edge lies on the centre line.
        const auto markX = (float) ((double) w * 0.5);
        const auto markY = (float) ((double) h * 0.5 - 1.0);
        g.fillRoundedRectangle (juce::Rectangle<float> (markX, markY, 2.0f, 2.0f), 1.0f);
    }
}
} // namespace orvane
