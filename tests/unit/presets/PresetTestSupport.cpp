#include "PresetTestSupport.h"

#include <random>

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

namespace juce
{
// The framework's single step of its dispatch loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace presets_test
{
#if JUCE_LINUX
namespace
{
// The framework loads the X11 client library when it opens a window and unloads it at
// shutdown; what the library keeps in its own caches (the text converters behind window
// titles) then looks leaked to the leak checker. Holding the library keeps that memory
// reachable.
[[maybe_unused]] void* const x11Library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
} // namespace
#endif

void runMessageLoop (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);

    do
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounter() < end);
}

// ctest runs the tests in parallel processes: a name of its own for each
// folder, so that no two processes can both find the same one free and share it.
static juce::String uniqueFolderName()
{
    std::random_device source;
    const auto bits = (static_cast<juce::uint64> (source()) << 32) | source();
    return "nimbrel-presets-test-" + juce::String::toHexString (static_cast<juce::int64> (bits));
}

TemporaryFolder::TemporaryFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (uniqueFolderName(), {}, false))
{
    folder.createDirectory();
}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}

juce::File writeFile (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text, false, false, nullptr);
    return file;
}

juce::String documentText (const juce::String& rootTag, const juce::String& rootAttributes, const juce::String& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + rootTag + (rootAttributes.isEmpty() ? "" : " ") + rootAttributes + ">"
         + body + "</" + rootTag + ">\n";
}

juce::String sizeEntry (const juce::String& valueText, const juce::String& tag)
{
    return "<" + tag + "><PARAM id=\"Size\" value=\"" + valueText + "\"/></" + tag + ">";
}

juce::File writePreset (const juce::File& file, float size)
{
    return writeFile (file, documentText ("Orvane", "product=\"Nimbrel\" version=\"1.0.3\"", sizeEntry (juce::String (size))));
}

float plainValue (OrvaneTemplateAudioProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

void setPlainValue (OrvaneTemplateAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

ChangeCounter::ChangeCounter (orvane::PresetManager& managerToWatch)
    : manager (managerToWatch)
{
    manager.addChangeListener (this);
}

ChangeCounter::~ChangeCounter()
{
    manager.removeChangeListener (this);
}

void ChangeCounter::changeListenerCallback (juce::ChangeBroadcaster*)
{
    ++count;
    pathsSeen.add (manager.getCurrentPresetPath());
}

juce::Array<OpenBox> openMessageBoxes()
{
    juce::Array<OpenBox> boxes;
    auto& modals = *juce::ModalComponentManager::getInstance();

    for (int i = 0; i < modals.getNumModalComponents(); ++i)
    {
        if (auto* box = dynamic_cast<juce::AlertWindow*> (modals.getModalComponent (i)))
        {
            OpenBox open;
            open.title = box->getName();

            // The box shows its text through a label that reads "title. text".
            for (auto* child : box->getChildren())
            {
                if (auto* label = dynamic_cast<juce::Label*> (child))
                    open.text = label->getText().fromFirstOccurrenceOf (open.title + ". ", false, false);
                else if (auto* button = dynamic_cast<juce::Button*> (child))
                    open.buttons.add (button->getButtonText());
            }

            boxes.add (open);
        }
    }

    return boxes;
}

void closeMessageBoxes()
{
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    runMessageLoop (20);
}
} // namespace presets_test
