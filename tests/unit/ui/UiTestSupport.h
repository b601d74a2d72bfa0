#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <unistd.h>
#include <ostream>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace juce
{
// The framework's own step of the message loop; lets a test run what is queued.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);

inline void PrintTo (const File& file, std::ostream* os) { *os << file.getFullPathName(); }
} // namespace juce

namespace uitest
{
// Waits until the window manager has taken a newly opened top-level window on and shown
// it, for two seconds at most. A manager that meets the request to show a window only
// after the window is gone again may wait for the user to place it, holding the display.
void waitUntilShown (juce::Component& window);

// Runs every message already queued on the message thread.
inline void runPendingMessages()
{
    for (int guard = 0; guard < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++guard)
    {
    }
}

// Counts what the host is told about each parameter.
struct HostRecorder : juce::AudioProcessorListener
{
    explicit HostRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }

    int totalBegins() const { return sum (begins); }
    int totalEnds() const { return sum (ends); }
    int totalChanges() const { return sum (changes); }

    juce::AudioProcessor& processor;
    std::map<int, int> begins, ends, changes;

private:
    static int sum (const std::map<int, int>& counts)
    {
        int total = 0;
        for (const auto& entry : counts)
            total += entry.second;
        return total;
    }
};

// Puts a component into a real window and plays mouse events into it as the
// windowing system would, with the modifier keys of each event. Positions are in
// the target component's own coordinates.
class MouseDriver
{
public:
    explicit MouseDriver (juce::Component& windowContent) : window (windowContent)
    {
        // Kept out of the window manager's hands: a window sized before it reaches the
        // desktop is mapped without a position hint, and a manager that then places it
        // interactively holds the display until someone clicks. Off screen, it hides no
        // other test's window.
        window.setTopLeftPosition (-20000, -20000);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    ~MouseDriver()
    {
        juce::ModifierKeys::currentModifiers = {};
        window.removeFromDesktop();
    }

    // A press far enough in time from the last one to count as a new single click.
    void press (juce::Component& target, juce::Point<float> at, juce::ModifierKeys keys = {})
    {
        send (target, at, keys, true, 1000);
    }

    // A press that follows the last release quickly, making a double click.
    void pressAgainQuickly (juce::Component& target, juce::Point<float> at, juce::ModifierKeys keys = {})
    {
        send (target, at, keys, true, 50);
    }

    void drag (juce::Component& target, juce::Point<float> to, juce::ModifierKeys keys = {})
    {
        send (target, to, keys, true, 10);
    }

    void release (juce::Component& target, juce::Point<float> at, juce::ModifierKeys keys = {})
    {
        send (target, at, keys, false, 10);
    }

    void click (juce::Component& target, juce::Point<float> at, juce::ModifierKeys keys = {})
    {
        press (target, at, keys);
        release (target, at, keys);
    }

    void clickCentre (juce::Component& target, juce::ModifierKeys keys = {})
    {
        click (target, target.getLocalBounds().toFloat().getCentre(), keys);
    }

private:
    void send (juce::Component& target, juce::Point<float> at, juce::ModifierKeys keys, bool buttonDown,
               juce::int64 millisecondsLater)
    {
        time += millisecondsLater;
        const auto keyboard = keys.withoutMouseButtons();
        const auto mods = buttonDown ? keyboard.withFlags (juce::ModifierKeys::leftButtonModifier) : keyboard;
        juce::ModifierKeys::currentModifiers = keyboard;

        const auto inWindow = window.getLocalPoint (&target, at);
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, mods,
                                            juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& window;
    juce::int64 time = juce::Time::currentTimeMillis();
};

inline const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
inline const juce::ModifierKeys alt { juce::ModifierKeys::altModifier };
inline const juce::ModifierKeys ctrl { juce::ModifierKeys::ctrlModifier };

// What the component draws, on a transparent background.
inline juce::Image paintToImage (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

// A folder name of its own for this process: tests run side by side in several processes.
inline juce::File uniqueTemporaryFolder (const juce::String& prefix)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile (prefix + juce::String ((int) getpid()) + "-" + juce::String::toHexString (juce::Random().nextInt64()));
}

// Points the per-user configuration folder at a fresh temporary folder while it
// lives, so the settings store reads and writes there.
class ScopedSettingsFolder
{
public:
    ScopedSettingsFolder()
        : folder (uniqueTemporaryFolder ("nimbrel-ui-"))
    {
        folder.createDirectory();
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            previous = old;
        setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedSettingsFolder()
    {
        previous ? setenv ("XDG_CONFIG_HOME", previous->c_str(), 1) : unsetenv ("XDG_CONFIG_HOME");
        folder.deleteRecursively();
    }

    juce::File settingsFile() const { return folder.getChildFile ("Orvane/Nimbrel/Nimbrel.settings"); }

    void storeEditorScaleText (const juce::String& text) const
    {
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                        "  <VALUE name=\"EditorScale\" val=\"" + text + "\"/>\n</PROPERTIES>\n");
    }

    // The stored text, or nothing when the file or the key is missing.
    std::optional<juce::String> storedEditorScaleText() const
    {
        if (auto xml = juce::parseXML (settingsFile()))
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == "EditorScale")
                    return value->getStringAttribute ("val");
        return std::nullopt;
    }

    const juce::File folder;

private:
    std::optional<std::string> previous;
};

// The first descendant of the given type, depth first.
template <typename ComponentType>
ComponentType* findDescendant (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<ComponentType*> (child))
            return typed;
        if (auto* deeper = findDescendant<ComponentType> (*child))
            return deeper;
    }
    return nullptr;
}

// Finds a direct child of the given type whose bounds are as given.
template <typename ComponentType>
ComponentType* childAt (juce::Component& parent, juce::Rectangle<int> bounds)
{
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<ComponentType*> (child))
            if (typed->getBounds() == bounds)
                return typed;

    return nullptr;
}
} // namespace uitest
