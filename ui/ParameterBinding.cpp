/*
 * Carries values between one widget and one parameter. Widget edits arrive as positions from 0 to
 * 1, become legal values in the parameter's units and go out through the JUCE attachment; changes
 * come back through handleParameterChange to the listener. An unknown ID leaves the binding
 * invalid: edits then do nothing and queries return zero or empty results.
 */
#include "ParameterBinding.h"

namespace orvane
{
Orvane_ParameterAttachment::Orvane_ParameterAttachment (juce::AudioProcessorValueTreeState* store,
                                                        juce::String parameterID)
    : valueTreeState (store)
{
    parameter = valueTreeState->getParameter (parameterID);
    attachment = makeAttachmentFor (parameter);
}

Orvane_ParameterAttachment::~Orvane_ParameterAttachment()
{
    // Stops listening first, which also drops an update still pending.
    attachment.reset();
    listener = nullptr;
}

std::unique_ptr<juce::ParameterAttachment>
Orvane_ParameterAttachment::makeAttachmentFor (juce::RangedAudioParameter* target)
{
    if (target == nullptr)
        return nullptr;

    // The callback captures this object's address, so the object must not move while the
    // attachment lives.
    return std::make_unique<juce::ParameterAttachment> (*target,
                                                        [this] (float value) { handleParameterChange (value); },
                                                        nullptr);
}

bool Orvane_ParameterAttachment::isValid() const
{
    return parameter != nullptr && attachment != nullptr;
}

void Orvane_ParameterAttachment::setListener (Orvane_ParameterListener* newListener)
{
    listener = newListener;

    // sendInitialUpdate calls back before it returns, so the listener must be ready to take a
    // value here.
    if (isValid() && listener != nullptr)
        attachment->sendInitialUpdate();
}

void Orvane_ParameterAttachment::beginGesture()
{
    if (isValid())
        attachment->beginGesture();
}

// Call between beginGesture and endGesture. On a linear 0 to 200 range with a step of 1, position
// 0.503 converts to 100.6 and snaps to 101, while -0.2 gives 0.
void Orvane_ParameterAttachment::setNormalisedValue (float position)
{
    if (! isValid())
        return;

    const auto clamped = position < 0.0f ? 0.0f : juce::jmin (1.0f, position);
    const auto& range = parameter->getNormalisableRange();
    attachment->setValueAsPartOfGesture (range.snapToLegalValue (range.convertFrom0to1 (clamped)));
}

void Orvane_ParameterAttachment::resetToDefault()
{
    // The default is already normalised, so it can take the same path as a dragged position.
    if (isValid())
        setNormalisedValue (parameter->getDefaultValue());
}

void Orvane_ParameterAttachment::endGesture()
{
    if (isValid())
        attachment->endGesture();
}

int Orvane_ParameterAttachment::getNumSteps() const
{
    return isValid() ? parameter->getNumSteps() : 0;
}

juce::String Orvane_ParameterAttachment::getParameterID() const
{
    return isValid() ? parameter->paramID : juce::String();
}

void Orvane_ParameterAttachment::setParameterID (juce::String parameterID)
{
    auto* newParameter = valueTreeState->getParameter (parameterID);
    auto newAttachment = makeAttachmentFor (newParameter);

    // The new binding exists before the old one goes.
    std::swap (attachment, newAttachment);
    // After the swap newAttachment holds the old binding, so the reset below destroys that one.
    parameter = newParameter;
    newAttachment.reset();
}

void Orvane_ParameterAttachment::handleParameterChange (float value)
{
    if (isValid() && listener != nullptr)
        listener->parameterChanged (parameter, value);
}
} // namespace orvane
