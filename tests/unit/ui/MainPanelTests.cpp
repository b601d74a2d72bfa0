/*
 * Checks the panel inside the editor: the place, type, colour and stacking order of its controls,
 * the texts they show, and the zoom buttons that resize the window and store the factor. The
 * fixture opens one editor for each test and reaches the panel as its first child; controls are
 * then found by type and bounds, so moving one means changing the numbers here too.
 * expectedLayout() builds the full list of placements, and isOfKind() matches a child's type to an
 * entry of that list.
 */
#include "UiTestSupport.h"

#include "plugin/PluginConstants.h"
#include "plugin/PluginProcessor.h"
#include "ui/MainPanel.h"
#include "ui/PluginEditor.h"

#include <gtest/gtest.h>

namespace
{
class MainPanel : public ::testing::Test
{
protected:
    juce::Component& panel() { return *editor->getChildComponent (0); }

    // The settings folder comes first so that it is in place before the editor reads its factor.
    // The editor comes last, and is therefore destroyed before the processor it belongs to.
    uitest::ScopedSettingsFolder settingsFolder;
    OrvaneTemplateAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor { processor.createEditor() };
};

enum class Kind
{
    textButton,
    glyphButton,
    label,
    readout,
    slider,
    canvas
};

// The defaults let buttons, sliders and the canvas be listed with kind and bounds alone.
struct Placement
{
    Kind kind;
    juce::Rectangle<int> bounds;
    const char* text = nullptr; // labels only
    juce::uint32 colour = 0;    // labels and read-outs only
    juce::Justification justification = juce::Justification::left;
};

// Every child of the panel at the base size, in the order they are stacked.
std::vector<Placement> expectedLayout()
{
    using J = juce::Justification;
    // These nine controls come before the sections. The sections add three titles and eleven rows
    // of three controls, which makes 9 + 3 + 33 = 45 children.
    std::vector<Placement> layout {
        { Kind::textButton, { 150, 15, 200, 20 } },
        { Kind::glyphButton, { 389, 16, 20, 20 } },
        { Kind::glyphButton, { 414, 16, 20, 20 } },
        { Kind::glyphButton, { 439, 16, 20, 20 } },
        { Kind::glyphButton, { 466, 16, 20, 20 } },
        { Kind::glyphButton, { 0, 0, 20, 20 } },
        { Kind::glyphButton, { 480, 481, 20, 20 } },
        { Kind::label, { 15, 15, 150, 20 }, "Nimbrel 1.0.3", 0xff808080, J::left },
        { Kind::canvas, { 0, 50, 500, 160 } },
    };

    struct Section
    {
        const char* title;
        int x, y;
        juce::uint32 colour;
        std::vector<std::pair<const char*, int>> rows;
    };

    const Section sections[] {
        { "Reverb", 40, 235, 0xff52b4eb, { { "Pre Delay", 276 }, { "Diffusion", 311 }, { "Size", 346 }, { "Width", 381 }, { "Decay", 416 }, { "Damping", 451 } } },
        { "Unison", 270, 235, 0xffd9e360, { { "Frequency", 276 }, { "Depth", 311 } } },
        { "Mix", 270, 340, 0xffe65758, { { "Input", 381 }, { "Send", 416 }, { "Return", 451 } } },
    };

    for (const auto& section : sections)
    {
        layout.push_back ({ Kind::label, { section.x, section.y, 190, 20 }, section.title, section.colour, J::centred });

        for (const auto& [name, y] : section.rows)
        {
            // The order of these three calls is the stacking order within a row. For Pre Delay,
            // with x = 40 and y = 276, they give the slider at (40, 276), the name at (37, 261)
            // and the read-out at (153, 261). Name and read-out reach 3 units beyond the slider on
            // either side.
            layout.push_back ({ Kind::slider, { section.x, y, 190, 20 } });
            layout.push_back ({ Kind::label, { section.x - 3, y - 15, 80, 20 }, name, section.colour, J::left });
            layout.push_back ({ Kind::readout, { section.x + 113, y - 15, 80, 20 }, nullptr, section.colour, J::right });
        }
    }

    return layout;
}

bool isOfKind (juce::Component& c, Kind kind)
{
    switch (kind)
    {
        case Kind::textButton:  return dynamic_cast<orvane::Orvane_TextButton*> (&c) != nullptr;
        case Kind::glyphButton: return dynamic_cast<orvane::Orvane_ShapeButton*> (&c) != nullptr;
        case Kind::readout:     return dynamic_cast<orvane::Orvane_Label*> (&c) != nullptr;
        // A read-out is a juce::Label as well, so it is excluded here; otherwise one standing in a
        // plain label's place would pass.
        case Kind::label:       return dynamic_cast<juce::Label*> (&c) != nullptr && dynamic_cast<orvane::Orvane_Label*> (&c) == nullptr;
        case Kind::slider:      return dynamic_cast<orvane::Orvane_Slider*> (&c) != nullptr;
        case Kind::canvas:      return dynamic_cast<orvane::Orvane_Canvas*> (&c) != nullptr;
    }
    return false;
}

TEST_F (MainPanel, LaysOutEveryControlAtItsPlaceInStackingOrder)
{
    const auto layout = expectedLayout();
    // Ends the test on a wrong count, because the loop dereferences the child at each index and
    // JUCE returns null for an index past the last child.
    ASSERT_EQ (panel().getNumChildComponents(), (int) layout.size());
    EXPECT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 0, 500, 501));

    for (int i = 0; i < (int) layout.size(); ++i)
    {
        const auto& expected = layout[(size_t) i];
        auto& child = *panel().getChildComponent (i);
        SCOPED_TRACE (testing::Message() << "child " << i << " at " << expected.bounds.toString());

        EXPECT_TRUE (isOfKind (child, expected.kind));
        EXPECT_EQ (child.getBounds(), expected.bounds);
        EXPECT_TRUE (child.isVisible());

        if (auto* label = dynamic_cast<juce::Label*> (&child))
        {
            // Read-outs also get here, but their text comes from their parameter, so their entries
            // leave it null and just colour and justification are compared.
            if (expected.text != nullptr)
            {
                EXPECT_EQ (label->getText(), expected.text);
            }
            EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (expected.colour));
            EXPECT_EQ (label->getJustificationType(), expected.justification);
        }
    }
}

TEST_F (MainPanel, ReadoutsShowTheirParametersTextsInTheLabelFont)
{
    auto* preDelay = uitest::childAt<orvane::Orvane_Label> (panel(), { 153, 261, 80, 20 });
    auto* width = uitest::childAt<orvane::Orvane_Label> (panel(), { 153, 366, 80, 20 });
    ASSERT_NE (preDelay, nullptr);
    ASSERT_NE (width, nullptr);

    EXPECT_EQ (preDelay->getText(), "+ 100 ms");
    EXPECT_EQ (width->getText(), "180 deg");
    EXPECT_NEAR (preDelay->getFont().getHeightInPoints(), 13.0f, 1.0e-3f);
}

TEST_F (MainPanel, OnlyThePreDelayAndDampingSlidersDrawTheCentreMark)
{
    // Moves the thumbs to the left end, so that none of them covers column 96 or 120 in the
    // pictures below.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (0.0f);

    int marked = 0;

    for (auto* child : panel().getChildren())
    {
        if (auto* slider = dynamic_cast<orvane::Orvane_Slider*> (child))
        {
            const auto image = uitest::paintToImage (*slider);
            // Column 96 belongs to the centre mark and column 120 is plain track in the same row,
            // so the two differ just where a mark is drawn.
            const auto hasMark = image.getPixelAt (96, 10) != image.getPixelAt (120, 10);
            const auto isPreDelay = slider->getY() == 276 && slider->getX() == 40;
            const auto isDamping = slider->getY() == 451 && slider->getX() == 40;
            EXPECT_EQ (hasMark, isPreDelay || isDamping) << slider->getBounds().toString();
            marked += hasMark ? 1 : 0;
        }
    }

    // The loop alone would still pass if one of the two marked sliders were missing from the
    // panel; the count catches that.
    EXPECT_EQ (marked, 2);
}

TEST_F (MainPanel, TheTitleIsDrawnInGrey)
{
    auto* title = uitest::childAt<juce::Label> (panel(), { 15, 15, 150, 20 });
    ASSERT_NE (title, nullptr);

    const auto image = uitest::paintToImage (*title);
    juce::Colour densest;
    int inkedColumns = 0;

    for (int x = 0; x < image.getWidth(); ++x)
    {
        bool inked = false;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto pixel = image.getPixelAt (x, y);
            inked = inked || pixel.getAlpha() > 0;
            // The title's colour is judged at its most opaque pixel, since the thin edges of the
            // letters are partly transparent.
            if (pixel.getAlpha() > densest.getAlpha())
                densest = pixel;
        }
        inkedColumns += inked ? 1 : 0;
    }

    EXPECT_GT (densest.getAlpha(), 200);
    EXPECT_NEAR (densest.getRed(), 0x80, 2);
    EXPECT_NEAR (densest.getBlue(), 0x80, 2);
    // Guards against a title that is cut down to a letter or two, whose colour could still be
    // right.
    EXPECT_GT (inkedColumns, 40);
    EXPECT_EQ (image.getPixelAt (1, 10).getAlpha(), 0); // left-aligned, but not flush to the edge
}

TEST_F (MainPanel, ZoomButtonsStepTheWindowAndStoreOnlyChangedFactors)
{
    auto* zoomIn = uitest::childAt<orvane::Orvane_ShapeButton> (panel(), { 480, 481, 20, 20 });
    auto* zoomOut = uitest::childAt<orvane::Orvane_ShapeButton> (panel(), { 0, 0, 20, 20 });
    ASSERT_NE (zoomIn, nullptr);
    ASSERT_NE (zoomOut, nullptr);
    uitest::MouseDriver mouse (*editor);

    struct Click
    {
        bool in;
        int width, height;
        bool writes;
    };

    // A click changes the factor by 0.2 between the limits 0.8 and 2. On the way down rounding
    // errors leave it slightly below the round value, and dropping the fraction then costs a unit:
    // 799 instead of 800, and 499 by 500 instead of 500 by 501. At either limit a further click
    // changes nothing and must not write.
    const Click clicks[] {
        { true, 600, 601, true },  { true, 700, 701, true },  { true, 800, 801, true },
        { true, 900, 901, true },  { true, 1000, 1002, true }, { true, 1000, 1002, false },
        { false, 900, 901, true }, { false, 799, 801, true }, { false, 699, 701, true },
        { false, 599, 601, true }, { false, 499, 500, true }, { false, 400, 400, true },
        { false, 400, 400, false },
    };

    ASSERT_EQ (editor->getWidth(), 500);
    ASSERT_EQ (editor->getHeight(), 501);

    for (const auto& click : clicks)
    {
        // With the file removed before the click, its existence afterwards tells whether this very
        // click wrote it.
        settingsFolder.settingsFile().deleteFile();
        mouse.clickCentre (click.in ? *zoomIn : *zoomOut);

        SCOPED_TRACE (testing::Message() << (click.in ? "in to " : "out to ") << click.width << " by " << click.height);
        EXPECT_EQ (editor->getWidth(), click.width);
        EXPECT_EQ (editor->getHeight(), click.height);
        EXPECT_EQ (settingsFolder.settingsFile().existsAsFile(), click.writes);
        EXPECT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 0, 500, 501));
    }
}

TEST_F (MainPanel, AStoredFactorIsWrittenAsTheEditorWillReadItBack)
{
    auto* zoomIn = uitest::childAt<orvane::Orvane_ShapeButton> (panel(), { 480, 481, 20, 20 });
    uitest::MouseDriver mouse (*editor);

    for (int click = 0; click < 5; ++click)
        mouse.clickCentre (*zoomIn);
    auto* zoomOut = uitest::childAt<orvane::Orvane_ShapeButton> (panel(), { 0, 0, 20, 20 });
    for (int click = 0; click < 5; ++click)
        mouse.clickCentre (*zoomOut);

    // Five steps up and five down do not return exactly to 1: 0.99999982 * 500 is just under 500
    // and is cut to 499.
    ASSERT_EQ (editor->getWidth(), 499);
    const auto stored = settingsFolder.storedEditorScaleText();
    ASSERT_TRUE (stored.has_value());
    // The tolerance is finer than the factor's distance from 1, about 0.00000018, so a text
    // rounded to 1.0 would fail.
    EXPECT_NEAR (stored->getDoubleValue(), 0.99999982, 1.0e-8);

    // A second processor and editor read the same file. A factor stored with too few digits would
    // open at 500 by 501 instead of the size the first window was left at.
    OrvaneTemplateAudioProcessor reopened;
    std::unique_ptr<juce::AudioProcessorEditor> second (reopened.createEditor());
    EXPECT_EQ (second->getWidth(), 499);
    EXPECT_EQ (second->getHeight(), 500);
}
} // namespace
