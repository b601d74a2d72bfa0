/*
 * Checks the number generator behind the canvas, then the canvas itself by setting Diffusion, Size
 * and Decay and reading pixels from painted images. The fixture makes canvases of 500 by 160 that
 * are bound to the same three parameters of one processor. Building a canvas takes 128 numbers
 * from a sequence shared by the whole process, so pictures that must not depend on chance are
 * painted with Diffusion at 0.
 */
#include "UiTestSupport.h"

#include "plugin/PluginConstants.h"
#include "plugin/PluginProcessor.h"
#include "ui/Canvas.h"
#include "ui/CanvasRandom.h"

#include <gtest/gtest.h>

namespace
{
TEST (CanvasRandom, ProducesTheWindowsRuntimeSequenceFromSeedOne)
{
    orvane::CanvasRandom generator;

    for (const auto expected : { 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464 })
        EXPECT_EQ (generator.next(), expected);
}

class Canvas : public ::testing::Test
{
protected:
    std::unique_ptr<orvane::Orvane_Canvas> makeCanvas()
    {
        auto canvas = std::make_unique<orvane::Orvane_Canvas> (&processor.parameters, PluginConstants::diffusionId,
                                                                PluginConstants::sizeId, PluginConstants::decayId);
        canvas->setBounds (0, 0, 500, 160);
        return canvas;
    }

    void setNormalised (const juce::String& id, float value)
    {
        processor.parameters.getParameter (id)->setValueNotifyingHost (value);
    }

    OrvaneTemplateAudioProcessor processor;
};

TEST_F (Canvas, EachCanvasDrawsItsTablesFromTheSharedSequenceWhereTheLastOneStopped)
{
    // This is a copy, so stepping it 128 times leaves the shared generator alone. Starting from
    // its present state keeps the test independent of canvases built earlier in the same process.
    auto expected = orvane::processCanvasRandom();
    for (int draw = 0; draw < 128; ++draw)
        expected.next();

    auto canvas = makeCanvas();

    EXPECT_EQ (orvane::processCanvasRandom().state, expected.state);
}

// Shape 12 of 26 sits at x = 12 * 24 - 50 = 238 on the centre line y = 80.
constexpr int middleShapeX = 238;

TEST_F (Canvas, SizeSetsTheRadiusOfEveryShape)
{
    setNormalised (PluginConstants::diffusionId, 0.0f);
    auto canvas = makeCanvas();

    for (const auto& [size, radius] : { std::pair { 0.0f, 29 }, std::pair { 0.5f, 43 }, std::pair { 1.0f, 58 } })
    {
        setNormalised (PluginConstants::sizeId, size);
        const auto image = uitest::paintToImage (*canvas);

        // For radius 29 the rows 53 and 106 must hold ink, and the rows 48 and 111 just outside
        // the shape must not.
        EXPECT_GT (image.getPixelAt (middleShapeX, 80 - radius + 2).getAlpha(), 0) << size;
        EXPECT_EQ (image.getPixelAt (middleShapeX, 80 - radius - 3).getAlpha(), 0) << size;
        EXPECT_GT (image.getPixelAt (middleShapeX, 80 + radius - 3).getAlpha(), 0) << size;
        EXPECT_EQ (image.getPixelAt (middleShapeX, 80 + radius + 2).getAlpha(), 0) << size;
    }
}

TEST_F (Canvas, DecayRaisesTheOpacityUpToItsCap)
{
    setNormalised (PluginConstants::diffusionId, 0.0f);
    setNormalised (PluginConstants::sizeId, 0.0f);
    auto canvas = makeCanvas();

    // Inside shape 12 only, away from its outline; fill opacity 0.518 times the decay gain, at most 0.65.
    for (const auto& [decay, alpha] : { std::pair { 0.0f, 132 }, std::pair { 0.2f, 145 }, std::pair { 1.0f, 166 } })
    {
        setNormalised (PluginConstants::decayId, decay);
        // Row 56 is 24 above the centre line and so inside the radius of 29. The neighbours'
        // centres, 24 to either side, are about 34 away and add no ink here. A gain of 1 gives
        // 0.518 * 255 = 132, and the cap gives 0.65 * 255 = 166.
        const auto pixel = uitest::paintToImage (*canvas).getPixelAt (middleShapeX, 56);

        EXPECT_NEAR (pixel.getAlpha(), alpha, 2) << decay;
        EXPECT_NEAR (pixel.getRed(), 0x80, 2) << decay;
    }
}

TEST_F (Canvas, DiffusionScattersTheShapesByEachCanvasOwnTables)
{
    setNormalised (PluginConstants::diffusionId, 0.0f);
    auto first = makeCanvas();
    auto second = makeCanvas();

    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    // With Diffusion at 0 the tables have no effect, so two canvases with different tables must
    // look alike.
    EXPECT_TRUE (same (uitest::paintToImage (*first), uitest::paintToImage (*second)));

    setNormalised (PluginConstants::diffusionId, 1.0f);
    const auto scattered = uitest::paintToImage (*first);
    EXPECT_FALSE (same (scattered, uitest::paintToImage (*second)));
    // Painting the first canvas again must repeat its picture, so its tables may not be drawn anew
    // on a repaint.
    EXPECT_TRUE (same (scattered, uitest::paintToImage (*first)));
}

TEST_F (Canvas, SettersClampToTheUnitRange)
{
    setNormalised (PluginConstants::diffusionId, 0.0f);
    auto canvas = makeCanvas();
    // Sets the size on the canvas itself, so values outside 0 to 1 reach the setter without
    // passing through the parameter. Setting and painting in one call also makes the order in
    // which a comparison evaluates its two sides irrelevant.
    const auto paintWith = [&canvas] (float size)
    {
        canvas->setSizeValue (size);
        return uitest::paintToImage (*canvas);
    };

    EXPECT_EQ (paintWith (1.7f).getPixelAt (middleShapeX, 80 - 57).getAlpha(), paintWith (1.0f).getPixelAt (middleShapeX, 80 - 57).getAlpha());
    // Rules out that the two alphas above agree merely because both are 0.
    EXPECT_GT (paintWith (1.7f).getPixelAt (middleShapeX, 80 - 57).getAlpha(), 0);
    // Row 45 is six rows above the top of the smallest shape, at 80 - 29 = 51.
    EXPECT_EQ (paintWith (-0.2f).getPixelAt (middleShapeX, 80 - 35).getAlpha(), 0);
}
} // namespace
