/*
 * Draws two flat buttons, one with a stroked glyph and one with a line of text, in place of the
 * framework's own button look. Both override paint completely and take their colour from the mouse
 * state at that moment, so a repaint is all that is needed to show a change. Clicks, listeners and
 * mouse tracking remain those of the JUCE base class.
 */
#include "Buttons.h"

#include "Fonts.h"

namespace orvane
{
namespace
{
void setDefaultColours (juce::Component& button, juce::uint32 normal, juce::uint32 pressed)
{
    button.setColour (normalColourId, juce::Colour (normal));
    button.setColour (pressedColourId, juce::Colour (pressed));
}

// Pressed only while a mouse button is held down on this very button.
juce::Colour currentColourOf (const juce::Component& button)
{
    return button.findColour (button.isMouseButtonDown() ? pressedColourId : normalColourId);
}

// Leaves the line open. The list needs at least one point, as the first is read without a check.
juce::Path polyline (std::initializer_list<juce::Point<float>> points)
{
    juce::Path path;
    auto point = points.begin();
    path.startNewSubPath (*point);

    for (++point; point != points.end(); ++point)
        path.lineTo (*point);

    return path;
}
} // namespace

Orvane_ShapeButton::Orvane_ShapeButton()
    : juce::TextButton ("Shape")
{
    // The click fires on the press, without waiting for the release.
    setTriggeredOnMouseDown (true);
    setDefaultColours (*this, 0xffffffff, 0xff808080);
}

Orvane_ShapeButton::~Orvane_ShapeButton() = default;

void Orvane_ShapeButton::setShape (int newShape)
{
    // Setting the same shape again costs no repaint.
    if (newShape == shape)
        return;

    shape = newShape;
    repaint();
}

juce::Path Orvane_ShapeButton::createGlyph() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // The zoom corners follow the button's size, while the other glyphs have fixed coordinates
    // that suit a button of about 20 by 20. At that size zoomOut runs from 7, 12 through 7, 7 to
    // 12, 7, a corner at the top left, and zoomIn has its corner at the bottom right, 13, 13.
    switch (shape)
    {
        case zoomOut:  return polyline ({ { 7.0f, h - 8.0f }, { 7.0f, 7.0f }, { w - 8.0f, 7.0f } });
        case zoomIn:   return polyline ({ { 8.0f, h - 7.0f }, { w - 7.0f, h - 7.0f }, { w - 7.0f, 8.0f } });
        case previous: return polyline ({ { 12.0f, 6.0f }, { 8.0f, 10.0f }, { 12.0f, 14.0f } });
        case next:     return polyline ({ { 8.0f, 6.0f }, { 12.0f, 10.0f }, { 8.0f, 14.0f } });
        case save:
        {
            auto plus = polyline ({ { 8.0f, 6.0f }, { 8.0f, 14.0f } });
            // The second bar needs its own sub-path, or a line would join it to the end of the
            // first.
            plus.startNewSubPath (4.0f, 10.0f);
            plus.lineTo (12.0f, 10.0f);
            return plus;
        }
        case load:
        {
            juce::Path box;
            box.addRoundedRectangle (5.0f, 6.0f, 10.0f, 8.0f, 1.5f, 1.5f, true, true, true, true);
            return box;
        }
        // setShape accepts any number; an unknown one gives an empty path and draws nothing.
        default: return {};
    }
}

void Orvane_ShapeButton::paint (juce::Graphics& g)
{
    g.setColour (currentColourOf (*this));
    g.strokePath (createGlyph(),
                  juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void Orvane_ShapeButton::buttonClicked (juce::Button*)
{
    repaint();
}

Orvane_TextButton::Orvane_TextButton()
    : juce::TextButton ("Text")
{
    setTriggeredOnMouseDown (true);
    setDefaultColours (*this, 0xffdcdcdc, 0xff808080);
}

Orvane_TextButton::~Orvane_TextButton() = default;

void Orvane_TextButton::setText (const juce::String& newText)
{
    text = newText;
    // The base class knows nothing of this text, so the repaint has to be asked for here.
    repaint();
}

void Orvane_TextButton::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (currentColourOf (*this));
    g.setFont (headerFont());
    g.drawText (text, bounds, juce::Justification::centred, true);
}

void Orvane_TextButton::buttonClicked (juce::Button*)
{
    repaint();
}
} // namespace orvane
