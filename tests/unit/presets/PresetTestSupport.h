#pragma once

#include "plugin/PluginConstants.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace presets_test
{
// Delivers pending messages for a while on the calling (message) thread. This build permits
// no modal loops, so the framework's own timed dispatch loop is not there.
void runMessageLoop (int milliseconds);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();

    const juce::File& get() const { return folder; }
    juce::File file (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};

// Writes the text as it stands, creating the parent folder.
juce::File writeFile (const juce::File& file, const juce::String& text);

// The text of a preset or state document: root tag, root attributes (already written as
// name="value" pairs) and the body between the root's tags.
juce::String documentText (const juce::String& rootTag, const juce::String& rootAttributes, const juce::String& body);

// A "Parameters" element that gives Size this value (and nothing else).
juce::String sizeEntry (const juce::String& valueText, const juce::String& tag = "Parameters");

// A valid preset file whose Size is the given value.
juce::File writePreset (const juce::File& file, float size);

float plainValue (OrvaneTemplateAudioProcessor& processor, const juce::String& id);
void setPlainValue (OrvaneTemplateAudioProcessor& processor, const juce::String& id, float value);

// Counts the change messages that arrive and remembers the path each one found.
class ChangeCounter : public juce::ChangeListener
{
public:
    explicit ChangeCounter (orvane::PresetManager& managerToWatch);
    ~ChangeCounter() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    std::atomic<int> count { 0 };
    juce::StringArray pathsSeen;

private:
    orvane::PresetManager& manager;
};

// The message boxes that are open now; closing them lets them go.
struct OpenBox
{
    juce::String title, text;
    juce::StringArray buttons;
};
juce::Array<OpenBox> openMessageBoxes();
void closeMessageBoxes();
} // namespace presets_test
