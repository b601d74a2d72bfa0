/*
 * Checks how an attachment carries values between one parameter of a real processor, one listener
 * and the host. Each test builds its attachment on the stack over the fixture's processor, then
 * acts through the attachment or directly on the parameter. What comes back is read from two
 * recorders: the listener's calls, in the parameter's own units, and the host's counts of gestures
 * and changes. Changes made on the test's own thread must be heard at once, while those from
 * another thread must wait until uitest::runPendingMessages() runs.
 */
#include "UiTestSupport.h"

#include "plugin/PluginConstants.h"
#include "plugin/PluginProcessor.h"
#include "ui/ParameterBinding.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
struct Call
{
    juce::String parameterID;
    float value;
    bool onMessageThread;
};

struct RecordingListener : orvane::Orvane_ParameterListener
{
    void parameterChanged (juce::RangedAudioParameter* parameter, float value) override
    {
        calls.push_back ({ parameter->paramID, value, juce::MessageManager::getInstance()->isThisTheMessageThread() });
    }

    std::vector<Call> calls;
};

class ParameterBinding : public ::testing::Test
{
protected:
    // Dereferences the lookup unchecked, so the id must be one that the processor has. The unknown
    // id is tried only on the attachment.
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.parameters.getParameter (id); }

    OrvaneTemplateAudioProcessor processor;
    // Registers with the processor when built and unregisters when destroyed, so it must stay
    // declared after processor.
    uitest::HostRecorder host { processor };
    RecordingListener listener;
};

TEST_F (ParameterBinding, UnknownIdGivesAnAttachmentThatDoesNothing)
{
    orvane::Orvane_ParameterAttachment attachment (&processor.parameters, "NoSuchParameter");
    attachment.setListener (&listener);
    attachment.beginGesture();
    attachment.setNormalisedValue (0.9f);
    attachment.resetToDefault();
    attachment.endGesture();

    EXPECT_FALSE (attachment.isValid());
    EXPECT_TRUE (listener.calls.empty());
    // Counts only go up, so a sum of zero means that all three are zero.
    EXPECT_EQ (host.totalBegins() + host.totalEnds() + host.totalChanges(), 0);
    EXPECT_EQ (attachment.getNumSteps(), 0);
    EXPECT_EQ (attachment.getParameterID(), juce::String());
}

TEST_F (ParameterBinding, SetListenerDeliversTheCurrentValueOnceAndNullDeliversNothing)
{
    orvane::Orvane_ParameterAttachment attachment (&processor.parameters, PluginConstants::decayId);
    attachment.setListener (nullptr);
    EXPECT_TRUE (listener.calls.empty());

    // Attaching a listener is itself a delivery, which is why other tests clear the calls after
    // this step before they count anything.
    attachment.setListener (&listener);
    ASSERT_EQ (listener.calls.size(), 1u);
    EXPECT_EQ (listener.calls[0].parameterID, PluginConstants::decayId);
    EXPECT_FLOAT_EQ (listener.calls[0].value, 65.0f);
    EXPECT_EQ (attachment.getParameterID(), PluginConstants::decayId);
}

TEST_F (ParameterBinding, SetPositionsAreClampedAndHeardBackBeforeTheCallReturns)
{
    struct Case
    {
        float position;
        float expectedValue;
    };

    // A value already held is not reported, so neighbouring cases must end at different values:
    // -0.5 is held to 0 and gives 0, 1.7 is held to 1 and gives 100, and 0.25 passes unclamped and
    // gives 25.
    for (const auto& c : { Case { -0.5f, 0.0f }, Case { 1.7f, 100.0f }, Case { 0.25f, 25.0f } })
    {
        orvane::Orvane_ParameterAttachment attachment (&processor.parameters, PluginConstants::depthId);
        attachment.setListener (&listener);
        listener.calls.clear();

        attachment.setNormalisedValue (c.position);

        ASSERT_EQ (listener.calls.size(), 1u) << c.position;
        EXPECT_FLOAT_EQ (listener.calls[0].value, c.expectedValue);
        EXPECT_FLOAT_EQ (parameter (PluginConstants::depthId).convertFrom0to1 (parameter (PluginConstants::depthId).getValue()),
                         c.expectedValue);
    }
}

TEST_F (ParameterBinding, ResetToDefaultWithinAGestureTellsTheHostOnceEach)
{
    // Moves the parameter off its default of 0.5 so that the reset has a change to report. The
    // host counts this move as well, hence the clearing.
    parameter (PluginConstants::sizeId).setValueNotifyingHost (0.9f);
    host.changes.clear();

    orvane::Orvane_ParameterAttachment attachment (&processor.parameters, PluginConstants::sizeId);
    attachment.beginGesture();
    attachment.resetToDefault();
    attachment.endGesture();

    const auto index = parameter (PluginConstants::sizeId).getParameterIndex();
    EXPECT_FLOAT_EQ (parameter (PluginConstants::sizeId).getValue(), 0.5f);
    EXPECT_EQ (host.begins[index], 1);
    EXPECT_EQ (host.changes[index], 1);
    EXPECT_EQ (host.ends[index], 1);
}

TEST_F (ParameterBinding, SettingTheValueAlreadyHeldTellsNobody)
{
    orvane::Orvane_ParameterAttachment attachment (&processor.parameters, PluginConstants::widthId);
    attachment.setListener (&listener);
    listener.calls.clear();

    attachment.setNormalisedValue (parameter (PluginConstants::widthId).getValue());

    EXPECT_TRUE (listener.calls.empty());
    EXPECT_EQ (host.totalChanges(), 0);
}

TEST_F (ParameterBinding, ChangesFromAnotherThreadArriveLaterOnTheMessageThreadWithTheLatestValue)
{
    orvane::Orvane_ParameterAttachment attachment (&processor.parameters, PluginConstants::returnId);
    attachment.setListener (&listener);
    listener.calls.clear();

    std::thread automation ([this]
    {
        for (int step = 1; step <= 50; ++step)
            parameter (PluginConstants::returnId).setValueNotifyingHost ((float) step / 50.0f);
    });
    // The test's thread dispatches no messages while it waits here, so all 50 changes are made
    // before the first can be delivered.
    automation.join();

    EXPECT_TRUE (listener.calls.empty());
    uitest::runPendingMessages();

    // How many deliveries arrive is left open, since waiting changes may be merged. The last one
    // must carry the final step: 50 / 50 = 1.0, which is 100 in the parameter's units.
    ASSERT_FALSE (listener.calls.empty());
    EXPECT_TRUE (listener.calls.back().onMessageThread);
    EXPECT_FLOAT_EQ (listener.calls.back().value, 100.0f);
}

TEST_F (ParameterBinding, AfterDestructionChangesReachNobodyEvenIfAnUpdateWasPending)
{
    {
        // The inner scope ends the attachment's life while the update from the other thread is
        // still queued. The listener outlives it and would record a late delivery.
        orvane::Orvane_ParameterAttachment attachment (&processor.parameters, PluginConstants::sendId);
        attachment.setListener (&listener);
        listener.calls.clear();

        std::thread automation ([this] { parameter (PluginConstants::sendId).setValueNotifyingHost (0.3f); });
        automation.join();
    }

    parameter (PluginConstants::sendId).setValueNotifyingHost (0.6f);
    uitest::runPendingMessages();

    EXPECT_TRUE (listener.calls.empty());
}

TEST_F (ParameterBinding, SetParameterIdRebindsSilentlyOrUnbindsForAnUnknownId)
{
    orvane::Orvane_ParameterAttachment attachment (&processor.parameters, PluginConstants::inputId);
    attachment.setListener (&listener);
    listener.calls.clear();

    // Unlike setListener(), rebinding must not deliver the new parameter's value. The listener
    // carries over to the new parameter.
    attachment.setParameterID (PluginConstants::depthId);
    EXPECT_TRUE (listener.calls.empty());
    EXPECT_EQ (attachment.getParameterID(), PluginConstants::depthId);

    parameter (PluginConstants::inputId).setValueNotifyingHost (0.1f);
    EXPECT_TRUE (listener.calls.empty());
    parameter (PluginConstants::depthId).setValueNotifyingHost (0.1f);
    ASSERT_EQ (listener.calls.size(), 1u);
    EXPECT_EQ (listener.calls[0].parameterID, PluginConstants::depthId);

    attachment.setParameterID ("NoSuchParameter");
    EXPECT_FALSE (attachment.isValid());
    parameter (PluginConstants::depthId).setValueNotifyingHost (0.7f);
    // Still the one call from the change to 0.1; the change to 0.7 came after unbinding.
    EXPECT_EQ (listener.calls.size(), 1u);
}
} // namespace
