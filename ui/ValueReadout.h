#pragma once

#include "ParameterBinding.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
// Shows the bound parameter's current value as the parameter's own text; display only.
class Orvane_Label : public juce::Label,
                     public Orvane_ParameterListener
{
public:
    Orvane_Label (juce::AudioProcessorValueTreeState* valueTreeState, juce::String parameterID);
    ~Orvane_Label() override;

    // Replaces the framework label's release handling, which could start editing.
    void mouseUp (const juce::MouseEvent& event) override;

    void parameterChanged (juce::RangedAudioParameter* parameter, float newValue) override;

private:
    Orvane_ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Orvane_Label)
};
} // namespace orvane
