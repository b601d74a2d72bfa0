/*
 * Plays mouse sequences on a bar slider bound to Diffusion and checks what reaches the parameter,
 * the host and the painted image. The fixture keeps a processor, a recorder of host gestures, the
 * slider and a mouse driver, and play() turns a list of steps into calls on that driver. At the
 * fixed size of 190 by 20 a plain press maps to (x - 7) / 176, so x = 7 is 0, x = 95 is 0.5 and x
 * = 183 is 1. The last test builds the same parts around an unknown parameter id.
 */
#include "UiTestSupport.h"

#include "plugin/PluginConstants.h"
#include "plugin/PluginProcessor.h"
#include "ui/BarSlider.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
enum class Action
{
    press,
    pressAgainQuickly,
    drag,
    release
};

// x is in the slider's own coordinates. Leaving out keys means that no modifier is held, which is
// how a sequence lets go of shift in mid-drag.
struct Step
{
    Action action;
    float x;
    juce::ModifierKeys keys = {};
};

class BarSlider : public ::testing::Test
{
protected:
    BarSlider() { slider.setBounds (0, 0, 190, 20); }

    juce::RangedAudioParameter& diffusion() { return *processor.parameters.getParameter (PluginConstants::diffusionId); }

    void play (const std::vector<Step>& steps)
    {
        for (const auto& step : steps)
        {
            const juce::Point<float> at (step.x, 10.0f);

            switch (step.action)
            {
                case Action::press:             mouse.press (slider, at, step.keys); break;
                case Action::pressAgainQuickly: mouse.pressAgainQuickly (slider, at, step.keys); break;
                case Action::drag:              mouse.drag (slider, at, step.keys); break;
                case Action::release:           mouse.release (slider, at, step.keys); break;
            }
        }
    }

    // The order matters: recorder and slider are built from the processor and the mouse from the
    // slider. Members are destroyed in reverse, so the processor goes last.
    OrvaneTemplateAudioProcessor processor;
    uitest::HostRecorder host { processor };
    orvane::Orvane_Slider slider { &processor.parameters, PluginConstants::diffusionId };
    uitest::MouseDriver mouse { slider };
};

TEST_F (BarSlider, MouseGesturesSetTheParameterWithinOneHostGesturePerPress)
{
    using uitest::alt;
    using uitest::shift;

    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        float expected; // normalised; Diffusion starts at 0.5
        int presses;
    };

    // Without shift, a drag to 51 gives (51 - 7) / 176 = 0.25. With shift a unit of travel is
    // worth 0.0002, so 100 units from 0.5 give 0.52 or 0.48. The two reset cases go to 0 first,
    // because the default equals the starting value and a reset from there would not show.
    const std::vector<Case> cases {
        { "press at the left end sets the start", { { Action::press, 7 }, { Action::release, 7 } }, 0.0f, 1 },
        { "press beyond the right end sets the end", { { Action::press, 183 }, { Action::release, 189 } }, 1.0f, 1 },
        { "a drag follows the pointer", { { Action::press, 7 }, { Action::drag, 50 }, { Action::drag, 51 }, { Action::release, 51 } }, 44.0f / 176.0f, 1 },
        { "the release sets the value at the pointer", { { Action::press, 7 }, { Action::release, 95 } }, 0.5f, 1 },
        { "shift press changes nothing", { { Action::press, 183, shift }, { Action::release, 183, shift } }, 0.5f, 1 },
        { "shift drag right raises finely", { { Action::press, 20, shift }, { Action::drag, 120, shift }, { Action::release, 120, shift } }, 0.52f, 1 },
        { "shift drag left lowers finely", { { Action::press, 120, shift }, { Action::drag, 20, shift }, { Action::release, 20, shift } }, 0.48f, 1 },
        { "letting go of shift mid-drag jumps to the pointer", { { Action::press, 20, shift }, { Action::drag, 120, shift }, { Action::drag, 183 }, { Action::release, 183, shift } }, 1.0f, 1 },
        { "a release without shift ends a fine drag at the pointer", { { Action::press, 20, shift }, { Action::drag, 120, shift }, { Action::release, 183 } }, 1.0f, 1 },
        { "double click sets the default and ignores the drag after it", { { Action::press, 7 }, { Action::release, 7 }, { Action::pressAgainQuickly, 7 }, { Action::drag, 183 }, { Action::release, 183 } }, 0.5f, 2 },
        { "alt click sets the default and ignores the drag after it", { { Action::press, 7 }, { Action::release, 7 }, { Action::press, 183, alt }, { Action::drag, 150, alt }, { Action::release, 150 } }, 0.5f, 2 },
    };

    const auto index = diffusion().getParameterIndex();

    for (const auto& c : cases)
    {
        diffusion().setValueNotifyingHost (0.5f);
        // The counts are compared exactly, so gestures left over from the case before must not add
        // to them.
        host.begins.clear();
        host.ends.clear();

        play (c.steps);

        EXPECT_NEAR (diffusion().getValue(), c.expected, 1.0e-5f) << c.name;
        // A shift press that leaves the value alone still has to open and close one gesture.
        EXPECT_EQ (host.begins[index], c.presses) << c.name;
        EXPECT_EQ (host.ends[index], c.presses) << c.name;
    }
}

TEST_F (BarSlider, FineDragResumesFromTheLastFineStepWhenShiftReturns)
{
    diffusion().setValueNotifyingHost (0.5f);

    // The fine drag from 20 to 70 reaches 0.51, the plain drag to 95 replaces that with 0.5, and
    // shift then adds (100 - 70) * 0.0002 = 0.006. Measuring from 95 instead would end at 0.501.
    play ({ { Action::press, 20, uitest::shift },
            { Action::drag, 70, uitest::shift },   // +0.01 from the fine step
            { Action::drag, 95 },                  // absolute: 0.5
            { Action::drag, 100, uitest::shift },  // measured from x = 70: +0.006
            { Action::release, 100, uitest::shift } });

    EXPECT_NEAR (diffusion().getValue(), 0.506f, 1.0e-5f);
}

// The thumb is 14 wide and travels 176 units; its top row at y = 3 is inside it but above the track.
juce::Colour thumbRowPixel (const juce::Image& image, float value, float offset)
{
    // Value 0.25 with offset 3 reads column 44 + 7 + 3 = 54 in row 5; the cast drops a fraction.
    return image.getPixelAt ((int) (176.0f * value + 7.0f + offset), 5);
}

TEST_F (BarSlider, TheThumbIsDrawnWhereTheValuePutsIt)
{
    const juce::Colour thumb (0xffdcdcdc);

    for (const auto value : { 0.0f, 0.25f, 1.0f })
    {
        diffusion().setValueNotifyingHost (value);
        auto image = uitest::paintToImage (slider);

        EXPECT_EQ (thumbRowPixel (image, value, 0.0f), thumb) << value;
        EXPECT_EQ (thumbRowPixel (image, value, 3.0f), thumb) << value;
        // The probe sits at the end away from the thumb, where row 5 is above the track and stays
        // empty while row 10 shows the bare track.
        EXPECT_EQ (image.getPixelAt (value < 0.5f ? 180 : 10, 5).getAlpha(), 0) << value;
        EXPECT_EQ (image.getPixelAt (value < 0.5f ? 180 : 10, 10), juce::Colour (0xff1e1e1e)) << value;
    }
}

TEST_F (BarSlider, TheCentreMarkIsDrawnOnlyWhenEnabledWithItsLeftEdgeOnTheCentreLine)
{
    // At 0 the thumb covers the first 14 columns and leaves the middle of the track free.
    diffusion().setValueNotifyingHost (0.0f);
    const auto track = juce::Colour (0xff1e1e1e);

    auto plain = uitest::paintToImage (slider);
    EXPECT_EQ (plain.getPixelAt (95, 9), track);
    EXPECT_EQ (plain.getPixelAt (96, 10), track);

    slider.enableCentreMark();
    auto marked = uitest::paintToImage (slider);
    // The mark fills columns 95 and 96, starting at 190 / 2 = 95, so 94 and 97 must still show the
    // track.
    EXPECT_GT (marked.getPixelAt (95, 9).getBrightness(), 0.5f);
    EXPECT_GT (marked.getPixelAt (96, 10).getBrightness(), 0.5f);
    EXPECT_EQ (marked.getPixelAt (94, 9), track);
    EXPECT_EQ (marked.getPixelAt (97, 10), track);
}

TEST (BarSliderUnbound, AnUnknownParameterSendsNothingWhileShiftDragStillMovesTheThumb)
{
    OrvaneTemplateAudioProcessor processor;
    uitest::HostRecorder host (processor);
    orvane::Orvane_Slider slider (&processor.parameters, "NoSuchParameter");
    slider.setBounds (0, 0, 190, 20);
    uitest::MouseDriver mouse (slider);

    mouse.press (slider, { 100.0f, 10.0f });
    mouse.drag (slider, { 150.0f, 10.0f });
    mouse.release (slider, { 150.0f, 10.0f });
    EXPECT_EQ (thumbRowPixel (uitest::paintToImage (slider), 0.0f, 0.0f), juce::Colour (0xffdcdcdc));

    mouse.press (slider, { 0.0f, 10.0f }, uitest::shift);
    mouse.drag (slider, { 1000.0f, 10.0f }, uitest::shift); // +0.2
    mouse.release (slider, { 1000.0f, 10.0f }, uitest::shift);
    auto image = uitest::paintToImage (slider);
    // 1000 units * 0.0002 = 0.2 moves the thumb's centre to 35.2 + 7, read as column 42. Column 7,
    // where it sat before, must then be empty.
    EXPECT_EQ (thumbRowPixel (image, 0.2f, 0.0f), juce::Colour (0xffdcdcdc));
    EXPECT_EQ (image.getPixelAt (7, 5).getAlpha(), 0);

    EXPECT_EQ (host.totalBegins() + host.totalEnds() + host.totalChanges(), 0);
}
} // namespace
