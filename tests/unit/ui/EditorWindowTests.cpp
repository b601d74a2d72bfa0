/*
 * Opens editors against a settings folder of the test's own and checks their type, their size for
 * a stored zoom factor, the effect of zoom clicks and the mapping of pointer positions. The stored
 * factor takes effect when an editor is made, so the text has to be stored before the editor is
 * created. The panel inside keeps its bounds of 500 by 501 whatever the zoom, and the window size
 * alone shows the factor.
 */
#include "UiTestSupport.h"

#include "plugin/PluginConstants.h"
#include "plugin/PluginProcessor.h"
#include "ui/BarSlider.h"
#include "ui/Buttons.h"
#include "ui/PluginEditor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class EditorWindow : public ::testing::Test
{
protected:
    // The caller owns the editor and has to destroy it before the processor it was made from. A
    // local variable in a test does so, since the fixture outlives it.
    std::unique_ptr<juce::AudioProcessorEditor> openEditor() { return std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor()); }

    uitest::ScopedSettingsFolder settingsFolder;
    OrvaneTemplateAudioProcessor processor;
};

TEST_F (EditorWindow, TheProcessorOffersItsOwnEditor)
{
    EXPECT_TRUE (processor.hasEditor());
    auto editor = openEditor();
    EXPECT_NE (dynamic_cast<OrvaneTemplateAudioProcessorEditor*> (editor.get()), nullptr);
    EXPECT_FALSE (editor->isResizable());
}

TEST_F (EditorWindow, OpensAtTheStoredFactorWithinTheZoomRange)
{
    struct Case
    {
        const char* stored; // nullptr: no settings file
        int width, height;
    };

    // A size is 500 by 501 times the factor with the fraction dropped: 501 * 1.5 = 751.5 gives
    // 751, and a factor just below 1 gives 499 by 500. Factors are held between 0.8 and 2, so 3.0
    // opens at 1000 by 1002 and 0.5 at 400 by 400.
    const Case cases[] {
        { nullptr, 500, 501 }, { "1.5", 750, 751 }, { "3.0", 1000, 1002 }, { "0.5", 400, 400 },
        { "1.1", 550, 551 },   { "0.9999998211860657", 499, 500 },
        { "nan", 500, 501 },   // not a number: the base size rather than an unusable factor
        { "inf", 1000, 1002 }, { "abc", 400, 400 }, // a text that is no number reads as 0
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored != nullptr ? c.stored : "no file");
        // Removes what the case before stored, so that a case without a file does not depend on
        // its place in the table.
        settingsFolder.settingsFile().deleteFile();
        if (c.stored != nullptr)
            settingsFolder.storeEditorScaleText (c.stored);

        OrvaneTemplateAudioProcessor fresh;
        std::unique_ptr<juce::AudioProcessorEditor> editor (fresh.createEditor());
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_EQ (editor->getChildComponent (0)->getBounds(), juce::Rectangle<int> (0, 0, 500, 501));
    }
}

TEST_F (EditorWindow, ZoomingInStepsOnFromTheFactorItOpenedAt)
{
    struct Case
    {
        const char* stored;
        std::vector<std::pair<int, int>> sizesAfterEachClick;
    };

    // A click adds 0.2, so 1.1 goes to 1.3, 1.5, 1.7 and 1.9, and the next sum, 2.1, is cut to the
    // limit of 2.
    const Case cases[] {
        { "1.1", { { 650, 651 }, { 750, 751 }, { 850, 851 }, { 950, 951 }, { 1000, 1002 } } }, // off the grid until the limit
        { "nan", { { 600, 601 }, { 700, 701 } } },                                            // from the base size
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        settingsFolder.storeEditorScaleText (c.stored);
        OrvaneTemplateAudioProcessor fresh;
        std::unique_ptr<juce::AudioProcessorEditor> editor (fresh.createEditor());
        uitest::MouseDriver mouse (*editor);
        auto* zoomIn = uitest::childAt<orvane::Orvane_ShapeButton> (*editor->getChildComponent (0), { 480, 481, 20, 20 });
        ASSERT_NE (zoomIn, nullptr);

        for (const auto& [width, height] : c.sizesAfterEachClick)
        {
            mouse.clickCentre (*zoomIn);
            EXPECT_EQ (editor->getWidth(), width);
            EXPECT_EQ (editor->getHeight(), height);
        }
    }
}

TEST_F (EditorWindow, ShowsThePanelScaledWithPointerPositionsInContentUnits)
{
    settingsFolder.storeEditorScaleText ("2.0");
    auto editor = openEditor();
    uitest::MouseDriver mouse (*editor);
    auto& panel = *editor->getChildComponent (0);
    auto* diffusion = uitest::childAt<orvane::Orvane_Slider> (panel, { 40, 311, 190, 20 });
    ASSERT_NE (diffusion, nullptr);

    // Content x 183 is the slider's end; on screen it lies twice as far in.
    mouse.click (*diffusion, { 183.0f, 10.0f });
    EXPECT_FLOAT_EQ (processor.parameters.getParameter (PluginConstants::diffusionId)->getValue(), 1.0f);
    // The slider lies at (40, 311) in the panel, so the point is (223, 321) there and twice that,
    // (446, 642), in the window.
    EXPECT_EQ (editor->getLocalPoint (diffusion, juce::Point<float> (183.0f, 10.0f)), juce::Point<float> (446.0f, 642.0f));

    // The background shows between the controls, at every scale.
    const auto image = uitest::paintToImage (*editor);
    // These points are in window units; halved, they are (5, 230) and (495, 10) in the panel,
    // clear of the controls.
    EXPECT_EQ (image.getPixelAt (10, 460), juce::Colour (0xff2a2a2a));
    EXPECT_EQ (image.getPixelAt (990, 20), juce::Colour (0xff2a2a2a));
}
} // namespace
