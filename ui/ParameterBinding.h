#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace orvane
{
// Mix-in for widgets that follow a parameter. The value is in the parameter's
// own units, already snapped to a legal value of its range.
class Orvane_ParameterListener
{
public:
    virtual ~Orvane_ParameterListener() = default;
    virtual void parameterChanged (juce::RangedAudioParameter* parameter, float value) = 0;
};

// Binds one widget to one parameter of the store by ID. Message thread only:
// changes made elsewhere arrive later from the message loop.
class Orvane_ParameterAttachment
{
public:
    Orvane_ParameterAttachment (juce::AudioProcessorValueTreeState* valueTreeState, juce::String parameterID);
    ~Orvane_ParameterAttachment();

    bool isValid() const;

    // Tells the listener the current value at once.
    void setListener (Orvane_ParameterListener* newListener);

    void beginGesture();
    void setNormalisedValue (float position);
    void resetToDefault();
    void endGesture();

    int getNumSteps() const;
    juce::String getParameterID() const;

    // The listener stays and is not told the new parameter's value.
    void setParameterID (juce::String parameterID);

private:
    std::unique_ptr<juce::ParameterAttachment> makeAttachmentFor (juce::RangedAudioParameter* target);
    void handleParameterChange (float value);

    juce::RangedAudioParameter* parameter = nullptr;
    juce::AudioProcessorValueTreeState* valueTreeState = nullptr;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    Orvane_ParameterListener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Orvane_ParameterAttachment)
    JUCE_DECLARE_NON_MOVEABLE (Orvane_ParameterAttachment)
};
} // namespace orvane
