#pragma once

#include "ParameterBinding.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
enum SliderColourId
{
    trackColourId = 0x2000300,
    thumbColourId = 0x2000301
};

// Horizontal value bar bound to one parameter. A press sets the value at the
// pointer, Shift drags finely, a double click or Alt click sets the default;
// each press to release is one gesture for the host.
class Orvane_Slider : public juce::Component,
                      public Orvane_ParameterListener
{
public:
    Orvane_Slider (juce::AudioProcessorValueTreeState* valueTreeState, juce::String parameterID);
    ~Orvane_Slider() override;

    void enableCentreMark();
    void setDisplayedValue (float newValue);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    void parameterChanged (juce::RangedAudioParameter* parameter, float newValue) override;

private:
    float getSpan() const;
    float positionOf (const juce::MouseEvent& event) const;
    void setFromPointer (const juce::MouseEvent& event);

    Orvane_ParameterAttachment attachment;
    bool showCentreMark = false;
    float value = 0.0f;
    float lastMouseX = 0.0f;
    float thumbWidth = 14.0f;
    float resetClickActive = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Orvane_Slider)
};
} // namespace orvane
