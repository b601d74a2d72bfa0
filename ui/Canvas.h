/*
 * Declares the component that pictures three parameters, each bound through its own attachment and
 * kept as a normalised value beside the random tables that scatter the shapes.
 */
#pragma once

#include "ParameterBinding.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace orvane
{
enum CanvasColourId
{
    shapeColourId = 0x2000400
};

// The picture of the reverb: a row of translucent twelve-sided polygons whose
// size follows Size, scatter Diffusion and brightness Decay.
class Orvane_Canvas : public juce::Component,
                      public Orvane_ParameterListener
{
public:
    Orvane_Canvas (juce::AudioProcessorValueTreeState* valueTreeState,
                   juce::String diffusionID,
                   juce::String sizeID,
                   juce::String decayID);
    ~Orvane_Canvas() override;

    void setDiffusionValue (float newValue);
    void setSizeValue (float newValue);
    void setDecayValue (float newValue);

    void paint (juce::Graphics& g) override;
    void parameterChanged (juce::RangedAudioParameter* parameter, float newValue) override;

private:
    // Must be at least shapeCount, since paint reads one entry of each table per shape.
    static constexpr int tableSize = 64;
    // The fade and the spacing in paint divide by 25, one less than this, so the numbers must
    // change together.
    static constexpr int shapeCount = 26;

    void drawRandomTables();

    Orvane_ParameterAttachment diffusionAttachment;
    Orvane_ParameterAttachment sizeAttachment;
    Orvane_ParameterAttachment decayAttachment;
    // These three stay within 0..1, because the setters clamp what they store.
    float diffusion = 0.0f;
    float size = 0.0f;
    float decay = 0.0f;
    // Factors from -1 to 1, scaled by diffusion when drawn, so at diffusion 0 the row is perfectly
    // regular.
    std::array<float, tableSize> randomOffsets {};
    std::array<float, tableSize> randomRadii {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Orvane_Canvas)
};
} // namespace orvane
