#include "PresetManager.h"

#include "CheckedFileWrite.h"
#include "DocumentReader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane
{
namespace
{
const juce::Identifier valueProperty ("value");

// The framework's attribute look-ups ignore case; these names must match exactly.
juce::String exactAttribute (const juce::XmlElement& element, juce::StringRef name)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName (i) == name)
            return element.getAttributeValue (i);

    return {};
}

bool hasExactTag (const juce::XmlElement& element, const juce::String& tag)
{
    return element.getTagName() == tag;
}

// A stored path may come from another machine; the file constructor only takes absolute
// paths, so anything else is resolved the way the framework would resolve it.
juce::File fileFromPath (const juce::String& path)
{
    if (juce::File::isAbsolutePath (path))
        return juce::File (path);

    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// The store turns each "value" into a float; a NaN or an infinity there would become a
// parameter value. Without the entry the store falls back to the parameter's default.
bool isFiniteFloat (const juce::var& value)
{
    const auto number = value.isString() ? readNumber (value.toString()) : static_cast<double> (value);
    return std::isfinite (number) && std::abs (number) <= static_cast<double> (std::numeric_limits<float>::max());
}

void removeNonFiniteValues (juce::ValueTree& parameterState)
{
    for (auto entry : parameterState)
        if (entry.hasProperty (valueProperty) && ! isFiniteFloat (entry.getProperty (valueProperty)))
            entry.removeProperty (valueProperty, nullptr);
}

// A project saved on another system keeps that system's separators in its path, so the name
// starts after whichever separator comes last.
juce::String presetNameFromPath (const juce::String& path)
{
    const auto fileName = path.substring (juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/')) + 1);
    const auto dot = fileName.lastIndexOfChar ('.');
    return dot > 0 ? fileName.substring (0, dot) : fileName;
}

// Presets step in one order on every platform: each character in upper case, compared by
// code point, a prefix first. The framework's own file order is case-sensitive on Linux.
int comparePresetPaths (const juce::File& first, const juce::File& second)
{
    return first.getFullPathName().compareIgnoreCase (second.getFullPathName());
}

int indexOfPreset (const juce::Array<juce::File>& presets, const juce::File& preset)
{
    for (int i = 0; i < presets.size(); ++i)
        if (comparePresetPaths (presets.getReference (i), preset) == 0)
            return i;

    return -1;
}

void showPresetWarning (const juce::String& text)
{
    juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                 PluginConstants::makerName + " " + PluginConstants::productName,
                                                 text,
                                                 nullptr,
                                                 nullptr);
}
} // namespace

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& valueTreeStateToUse,
                              const juce::String& defaultPresetPathToUse)
    : valueTreeState (valueTreeStateToUse),
      defaultPresetPath (defaultPresetPathToUse),
      currentPresetPath (defaultPresetPathToUse)
{
}

PresetManager::~PresetManager() = default;

void PresetManager::setCurrentPresetPath (const juce::String& newPresetPath)
{
    {
        const juce::ScopedLock lock (stateLock);
        currentPresetPath = newPresetPath;
    }
    sendChangeMessage();
}

juce::String PresetManager::getCurrentPresetPath() const
{
    const juce::ScopedLock lock (stateLock);
    return currentPresetPath;
}

juce::File PresetManager::getCurrentPresetFolder() const
{
    return fileFromPath (getCurrentPresetPath()).getParentDirectory();
}

juce::String PresetManager::getCurrentPresetName() const
{
    return presetNameFromPath (getCurrentPresetPath());
}

juce::Array<juce::File> PresetManager::getAllPresets() const
{
    juce::Array<juce::File> presets;
    const juce::FileSearchPath folders (getCurrentPresetFolder().getFullPathName());

    for (int i = 0; i < folders.getNumPaths(); ++i)
        presets.addArray (folders[i].findChildFiles (juce::File::findFiles, false, PluginConstants::presetWildcard));

    return presets;
}

void PresetManager::loadNextPreset()
{
    loadNeighbourPreset (1);
}

void PresetManager::loadPreviousPreset()
{
    loadNeighbourPreset (-1);
}

void PresetManager::loadNeighbourPreset (int step)
{
    auto presets = getAllPresets();

    if (presets.size() >= 2)
        std::sort (presets.begin(), presets.end(), [] (const auto& first, const auto& second)
                   { return comparePresetPaths (first, second) < 0; });

    const auto index = indexOfPreset (presets, fileFromPath (getCurrentPresetPath()));

    if (index < 0)
    {
        loadPreset (fileFromPath (defaultPresetPath));
        return;
    }

    const auto count = presets.size();
    loadPreset (presets.getReference ((index + step + count) % count));
}

void PresetManager::loadPreset (const juce::File& presetFile)
{
    const auto document = readDocumentFile (presetFile);

    if (document == nullptr)
        return;

    if (! hasExactTag (*document, PluginConstants::makerName)
        || exactAttribute (*document, "product") != PluginConstants::productName)
    {
        showPresetLoadError (presetFile.getFileNameWithoutExtension());
        return;
    }

    {
        const juce::ScopedLock lock (stateLock);
        const auto* parameterState = findParameterState (*document);

        if (parameterState == nullptr)
            return;

        replaceParameterState (*parameterState);
        currentPresetPath = presetFile.getFullPathName();
    }
    sendChangeMessage();
}

void PresetManager::savePreset (const juce::File& presetFile)
{
    juce::XmlElement document (PluginConstants::makerName);
    document.addChildElement (copyParameterState().release());
    document.setAttribute ("product", PluginConstants::productName);
    document.setAttribute ("version", PluginConstants::versionString);

    if (writeDocumentChecked (document, presetFile))
        setCurrentPresetPath (presetFile.getFullPathName());
    else
        showPresetWarning ("Unable to save preset \"" + presetFile.getFileNameWithoutExtension() + "\" to "
                           + presetFile.getFullPathName() + ".");
}

void PresetManager::showPresetLoadError (const juce::String& presetName)
{
    showPresetWarning ("Unable to read data from preset \"" + presetName
                       + "\": incompatible format. Please remove this file from the preset folder.");
}

juce::XmlElement PresetManager::createStateXml() const
{
    juce::XmlElement document (PluginConstants::makerName);
    const juce::ScopedLock lock (stateLock);
    document.addChildElement (copyParameterState().release());
    document.setAttribute ("presetPath", currentPresetPath);
    return document;
}

void PresetManager::restoreStateFromXml (const juce::XmlElement* stateDocument)
{
    if (stateDocument == nullptr || ! hasExactTag (*stateDocument, PluginConstants::makerName))
        return;

    const auto restoredPath = exactAttribute (*stateDocument, "presetPath");
    {
        const juce::ScopedLock lock (stateLock);

        if (const auto* parameterState = findParameterState (*stateDocument))
            replaceParameterState (*parameterState);

        if (restoredPath.isNotEmpty())
            currentPresetPath = restoredPath;
    }

    if (restoredPath.isNotEmpty())
        sendChangeMessage();
}

// The framework refreshes its tree from the live parameters only on a message-thread timer;
// copyState refreshes it first, so a document built right after a change holds that change.
std::unique_ptr<juce::XmlElement> PresetManager::copyParameterState() const
{
    const juce::ScopedLock lock (stateLock);
    return valueTreeState.copyState().createXml();
}

// The first child named like the store's state type, ignoring case. The framework's own
// tag comparison would assert when only the case differs.
const juce::XmlElement* PresetManager::findParameterState (const juce::XmlElement& document) const
{
    const auto stateType = valueTreeState.state.getType().toString();

    for (const auto* child : document.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (stateType))
            return child;

    return nullptr;
}

void PresetManager::replaceParameterState (const juce::XmlElement& parameterState)
{
    auto tree = juce::ValueTree::fromXml (parameterState);
    removeNonFiniteValues (tree);
    valueTreeState.replaceState (tree);
}
} // namespace orvane
