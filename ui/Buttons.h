#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
enum ShapeButtonColourId
{
    normalColourId = 0x2000100,
    pressedColourId = 0x2000101
};

// Flat push button that strokes one glyph in one colour and fires on mouse press.
class Orvane_ShapeButton : public juce::TextButton,
                           public juce::Button::Listener
{
public:
    enum Shape
    {
        zoomOut = 0,
        zoomIn = 1,
        previous = 2,
        next = 3,
        save = 4,
        load = 5
    };

    Orvane_ShapeButton();
    ~Orvane_ShapeButton() override;

    void setShape (int newShape);
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button*) override;

private:
    juce::Path createGlyph() const;

    int shape = zoomOut;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Orvane_ShapeButton)
};

// Flat push button that draws one line of text, cut with an ellipsis, and fires on mouse press.
class Orvane_TextButton : public juce::TextButton,
                          public juce::Button::Listener
{
public:
    Orvane_TextButton();
    ~Orvane_TextButton() override;

    void setText (const juce::String& newText);
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button*) override;

private:
    // Kept apart from the framework button's own text, which is never drawn.
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Orvane_TextButton)
};
} // namespace orvane
