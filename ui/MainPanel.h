/*
 * Holds the panel's widgets and the two small structs that describe the layout to its constructor.
 * The widgets are members and go with the panel, while the store, settings and scale info belong
 * to others and must outlive it.
 */
#pragma once

#include "BarSlider.h"
#include "Buttons.h"
#include "Canvas.h"
#include "EditorScaleInfo.h"
#include "PresetBar.h"
#include "ValueReadout.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Both classes live in the global namespace; declared inside orvane, these names would mean
// different types.
class OrvaneTemplateAudioProcessor;
class OrvaneSettings;

namespace orvane
{
// The whole user interface, laid out once in unscaled content coordinates; the
// editor shows it scaled. Only the zoom buttons deal with the scale.
class Orvane_Editor : public juce::Component,
                      public juce::Button::Listener
{
public:
    // Reads the base size during construction, so scaleInfo must be non-null and filled in
    // beforehand.
    Orvane_Editor (OrvaneTemplateAudioProcessor& processor, EditorScaleInfo* scaleInfo);
    ~Orvane_Editor() override;

    void buttonClicked (juce::Button* button) override;

private:
    struct Section
    {
        juce::Label& title;
        const char* text;
        juce::uint32 colour;
        int x;
        int y;
    };

    struct ParameterRow
    {
        Orvane_Slider& slider;
        juce::Label& nameLabel;
        Orvane_Label& valueLabel;
        const char* name;
        // The slider's y in base pixels, not a row index; its labels are placed 15 above it.
        int row;
        bool centreMark;
    };

    void layOutFixedControls();
    void layOutSection (const Section& section, std::initializer_list<ParameterRow> rows);
    void applyZoom (float newScale);

    // Stays ahead of the widgets, because members are initialised in declaration order and the
    // bound ones are built from this pointer.
    juce::AudioProcessorValueTreeState* valueTreeState;
    OrvaneSettings* settings;
    // Shared with the window, which reads the scale whenever it is resized.
    EditorScaleInfo* scaleInfo;

    Orvane_Canvas canvas;
    Orvane_ShapeButton zoomOutButton;
    Orvane_ShapeButton zoomInButton;
    juce::Label titleLabel;
    PresetController presetController;

    juce::Label reverbTitle;
    Orvane_Slider preDelaySlider, diffusionSlider, sizeSlider, widthSlider, decaySlider, dampingSlider;
    juce::Label preDelayNameLabel, diffusionNameLabel, sizeNameLabel, widthNameLabel, decayNameLabel, dampingNameLabel;
    Orvane_Label preDelayValueLabel, diffusionValueLabel, sizeValueLabel, widthValueLabel, decayValueLabel,
        dampingValueLabel;

    juce::Label unisonTitle;
    Orvane_Slider frequencySlider, depthSlider;
    juce::Label frequencyNameLabel, depthNameLabel;
    Orvane_Label frequencyValueLabel, depthValueLabel;

    juce::Label mixTitle;
    Orvane_Slider inputSlider, sendSlider, returnSlider;
    juce::Label inputNameLabel, sendNameLabel, returnNameLabel;
    Orvane_Label inputValueLabel, sendValueLabel, returnValueLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Orvane_Editor)
};
} // namespace orvane
