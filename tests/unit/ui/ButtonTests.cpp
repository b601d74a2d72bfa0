/*
 * Paints glyph and text buttons into images and reads pixels or ink extents back to check shape,
 * colour and placement. The glyph tests build a new button for each picture, while the press tests
 * keep one button alive, paint it before, during and after a press, and count clicks through a
 * listener. Both kinds have to report the click on the press itself and to show the pressed colour
 * until the release.
 */
#include "UiTestSupport.h"

#include "ui/Buttons.h"

#include <gtest/gtest.h>

namespace
{
using Shape = orvane::Orvane_ShapeButton;

struct ClickCounter : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

juce::Image paintShape (int shape, int size = 20)
{
    orvane::Orvane_ShapeButton button;
    button.setBounds (0, 0, size, size);
    button.setShape (shape);
    return uitest::paintToImage (button);
}

TEST (GlyphButton, EachGlyphStrokesItsOwnLines)
{
    struct Case
    {
        const char* name;
        int shape;
        int size;
        juce::Point<int> onStroke;
        juce::Point<int> offStroke;
    };

    // The zoom-in bracket keeps its distance from the right edge: 20 - 13 = 7 on the small button
    // and 40 - 33 = 7 on the large one. The next chevron is looked for at (11, 9) at both sizes,
    // because it does not move with the button.
    const Case cases[] {
        { "zoom out bracket, top-left", Shape::zoomOut, 20, { 7, 10 }, { 12, 12 } },
        { "zoom in bracket, bottom-right", Shape::zoomIn, 20, { 13, 10 }, { 8, 8 } },
        { "zoom in bracket grows with the button", Shape::zoomIn, 40, { 33, 20 }, { 13, 10 } },
        { "previous chevron points left", Shape::previous, 20, { 9, 8 }, { 12, 10 } },
        { "next chevron points right", Shape::next, 20, { 11, 9 }, { 8, 10 } },
        { "next chevron stays put on a larger button", Shape::next, 40, { 11, 9 }, { 30, 20 } },
        { "save plus sign", Shape::save, 20, { 4, 10 }, { 5, 7 } },
        { "load rounded box", Shape::load, 20, { 5, 10 }, { 10, 10 } },
    };

    for (const auto& c : cases)
    {
        const auto image = paintShape (c.shape, c.size);
        const auto ink = image.getPixelAt (c.onStroke.x, c.onStroke.y);

        EXPECT_GT (ink.getAlpha(), 200) << c.name;
        // A stroke's pixel may be slightly transparent from antialiasing, so the colour is
        // compared with its alpha forced to 255.
        EXPECT_EQ (ink.withAlpha ((juce::uint8) 255), juce::Colours::white) << c.name;
        EXPECT_EQ (image.getPixelAt (c.offStroke.x, c.offStroke.y).getAlpha(), 0) << c.name;
    }
}

TEST (GlyphButton, AShapeOutsideTheGlyphTableLeavesTheButtonBlank)
{
    for (const auto shape : { 6, -1, 100 })
    {
        const auto image = paintShape (shape);
        // ASSERT leaves the test at the first inked pixel instead of reporting up to 400 of them.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << shape;
    }
}

TEST (GlyphButton, FiresOnPressAndDrawsThePressedColourUntilRelease)
{
    orvane::Orvane_ShapeButton button;
    orvane::Orvane_ShapeButton neighbour;
    button.setBounds (0, 0, 20, 20);
    neighbour.setBounds (0, 0, 20, 20);
    // One button gets the colour and its neighbour must stay white, which shows that the override
    // belongs to the component and not to the class.
    button.setColour (orvane::normalColourId, juce::Colours::red);
    ClickCounter counter;
    button.addListener (&counter);
    uitest::MouseDriver mouse (button);

    EXPECT_EQ (uitest::paintToImage (button).getPixelAt (7, 10), juce::Colours::red);
    EXPECT_EQ (uitest::paintToImage (neighbour).getPixelAt (7, 10), juce::Colours::white);

    mouse.press (button, { 10.0f, 10.0f });
    EXPECT_EQ (counter.clicks, 1);
    EXPECT_EQ (uitest::paintToImage (button).getPixelAt (7, 10), juce::Colour (0xff808080));

    // The pointer leaves the 20 by 20 button and lets go outside it. That must bring back the idle
    // colour without a second click.
    mouse.drag (button, { 60.0f, 60.0f });
    mouse.release (button, { 60.0f, 60.0f });
    EXPECT_EQ (counter.clicks, 1);
    EXPECT_EQ (uitest::paintToImage (button).getPixelAt (7, 10), juce::Colours::red);

    // The counter is declared after the button and so is destroyed before it. Taking it off the
    // list first keeps the button from holding a dangling pointer.
    button.removeListener (&counter);
}

// Columns of the image that hold any ink.
juce::Range<int> inkColumns (const juce::Image& image)
{
    int first = image.getWidth(), last = -1;

    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                first = juce::jmin (first, x);
                last = juce::jmax (last, x);
            }

    // Without ink this is built from the image width and 0. juce::Range raises an end that lies
    // below its start up to the start, so the result is an empty range.
    return { first, last + 1 };
}

TEST (TextButton, DrawsItsTextCentredAndCutsATooLongOneWithinItsWidth)
{
    orvane::Orvane_TextButton button;
    button.setBounds (0, 0, 200, 20);
    EXPECT_TRUE (inkColumns (uitest::paintToImage (button)).isEmpty());

    button.setText ("Default");
    const auto shortText = inkColumns (uitest::paintToImage (button));
    ASSERT_FALSE (shortText.isEmpty());
    // The left gap is compared with the right one, which is 200 minus the exclusive end.
    EXPECT_NEAR (shortText.getStart(), 200 - shortText.getEnd(), 2);
    EXPECT_GT (shortText.getStart(), 50);

    button.setText ("A preset name far too long to fit into the two hundred units of the bar");
    const auto longText = inkColumns (uitest::paintToImage (button));
    // A text that is too long has to use nearly the whole width, so its ink starts near the left
    // edge and ends near the right one.
    EXPECT_LT (longText.getStart(), 10);
    EXPECT_LE (longText.getEnd(), 200);
    EXPECT_GT (longText.getEnd(), 185);
}

TEST (TextButton, AlsoFiresOnPressInThePressedColour)
{
    orvane::Orvane_TextButton button;
    button.setBounds (0, 0, 200, 20);
    button.setText ("Default");
    ClickCounter counter;
    button.addListener (&counter);
    uitest::MouseDriver mouse (button);

    // The text's colour, read where the ink is densest.
    const auto inkRed = [&button]
    {
        const auto image = uitest::paintToImage (button);
        // A default colour has alpha 0, so the first pixel with ink replaces it. With no ink at
        // all the lambda returns 0, which fails the checks below.
        juce::Colour densest;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > densest.getAlpha())
                    densest = image.getPixelAt (x, y);
        return (int) densest.getRed();
    };

    EXPECT_NEAR (inkRed(), 0xdc, 2);
    mouse.press (button, { 100.0f, 10.0f });
    EXPECT_EQ (counter.clicks, 1);
    EXPECT_NEAR (inkRed(), 0x80, 2);
    mouse.release (button, { 100.0f, 10.0f });
    EXPECT_NEAR (inkRed(), 0xdc, 2);

    button.removeListener (&counter);
}
} // namespace
