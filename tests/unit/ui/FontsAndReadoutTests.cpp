/*
 * Checks the fonts shared by the window and the label that shows a parameter's value as text. The
 * label tests use Decay, which starts at 0.65 and reads as 65.0 %. A change made on another thread
 * reaches the label through the message queue, so the queue has to run before the new text can be
 * read.
 */
#include "UiTestSupport.h"

#include "plugin/PluginConstants.h"
#include "plugin/PluginProcessor.h"
#include "ui/Fonts.h"
#include "ui/ValueReadout.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
TEST (UiFonts, AllThreeFontsShareTheEmbeddedTypefaceAtTheirPointSizes)
{
    EXPECT_EQ (orvane::uiFont().getTypefaceName(), "DejaVu Sans");
    EXPECT_NEAR (orvane::labelFont().getHeightInPoints(), 13.0f, 1.0e-3f);
    EXPECT_NEAR (orvane::headerFont().getHeightInPoints(), 13.0f, 1.0e-3f);
    EXPECT_NEAR (orvane::sectionFont().getHeightInPoints(), 17.0f, 1.0e-3f);
    // JUCE measures a font's height and its point size differently, so this catches a font built
    // with 13 as its height.
    EXPECT_NE (orvane::labelFont().getHeight(), 13.0f);

    // Comparing addresses shows that one typeface object is shared, whereas equal names could
    // still belong to separate copies.
    const auto* typeface = orvane::uiFont().getTypefacePtr().get();
    for (const auto* font : { &orvane::labelFont(), &orvane::headerFont(), &orvane::sectionFont() })
        EXPECT_EQ (font->getTypefacePtr().get(), typeface);
}

class ValueReadout : public ::testing::Test
{
protected:
    juce::RangedAudioParameter& decay() { return *processor.parameters.getParameter (PluginConstants::decayId); }
    juce::String textFor (float normalised) { return decay().getText (normalised, 100); }

    OrvaneTemplateAudioProcessor processor;
};

TEST_F (ValueReadout, ShowsTheCurrentValueTextFromConstructionOnInTheSharedLabelFont)
{
    // The first read-out is destroyed before the second is built, so the shared font has to
    // survive a label that used it.
    for (int instance = 0; instance < 2; ++instance)
    {
        orvane::Orvane_Label readout (&processor.parameters, PluginConstants::decayId);

        EXPECT_EQ (readout.getText(), "65.0 %");
        EXPECT_EQ (readout.getFont().getTypefacePtr().get(), orvane::labelFont().getTypefacePtr().get());
        EXPECT_EQ (readout.findColour (juce::Label::textColourId), juce::Colour (0xffdcdcdc));
        EXPECT_EQ (readout.getJustificationType(), juce::Justification::centred);
    }
}

TEST_F (ValueReadout, FollowsHostAutomationOnlyOnceTheMessageThreadRuns)
{
    orvane::Orvane_Label readout (&processor.parameters, PluginConstants::decayId);

    std::thread automation ([this] { decay().setValueNotifyingHost (0.123f); });
    // Once the thread is joined the parameter has surely changed, so the old text below proves
    // that the label waits for the queue.
    automation.join();
    EXPECT_EQ (readout.getText(), "65.0 %");

    uitest::runPendingMessages();
    EXPECT_EQ (readout.getText(), textFor (0.123f));
    EXPECT_EQ (readout.getText(), "12.3 %");
}

TEST_F (ValueReadout, ClicksAndDoubleClicksNeverOpenAnEditorOrChangeTheText)
{
    orvane::Orvane_Label readout (&processor.parameters, PluginConstants::decayId);
    readout.setBounds (0, 0, 80, 20);
    uitest::MouseDriver mouse (readout);

    mouse.clickCentre (readout);
    mouse.pressAgainQuickly (readout, { 40.0f, 10.0f });
    mouse.release (readout, { 40.0f, 10.0f });
    // Delivers whatever the clicks may have posted, so that a delayed editor or text change would
    // show up in the checks.
    uitest::runPendingMessages();

    EXPECT_FALSE (readout.isBeingEdited());
    EXPECT_EQ (readout.getText(), "65.0 %");
    EXPECT_FLOAT_EQ (decay().getValue(), 0.65f);
}
} // namespace
