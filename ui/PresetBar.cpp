/*
 * Places the preset buttons on the parent and turns clicks into preset manager calls or file
 * dialogs. Previous and next go straight to the manager; load and save open an asynchronous dialog
 * whose result comes back later through a stored callback. The displayed name is not touched after
 * a load or save here but follows the manager's change messages. The manager must outlive this
 * object, which unregisters from it on destruction.
 */
#include "PresetBar.h"

#include "plugin/PluginConstants.h"
#include "presets/PresetManager.h"

namespace orvane
{
namespace
{
constexpr int glyphButtonY = 16;
constexpr int glyphButtonSize = 20;

// A path restored from another machine need not be absolute here; it is resolved
// as the file class itself would, without its complaint.
juce::File fileFromPath (const juce::String& path)
{
    // A relative path depends on the process's working directory, and an empty one gives that
    // directory itself.
    return juce::File::isAbsolutePath (path) ? juce::File (path)
                                             : juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Where the save dialog starts: a preset in a "Factory" folder leads to the file
// of the same name in the sibling "User" folder.
juce::File userCounterpartOf (const juce::String& presetPath)
{
    const auto separator = juce::File::getSeparatorString();
    // The full path uses the platform's separators, which the search below relies on.
    const auto nativePath = fileFromPath (presetPath).getFullPathName();
    // The separators on both sides keep a folder such as "FactoryOld" from matching.
    // /Presets/Factory/Hall becomes /Presets/User/Hall, and a path without a Factory folder stays
    // as it is.
    return fileFromPath (nativePath.replace (separator + "Factory" + separator, separator + "User" + separator));
}

// The dialog hands its choice over only if the bar still exists.
template <typename Handler>
std::function<void (const juce::FileChooser&)> guardedCallback (PresetController* bar, Handler handler)
{
    return [weakBar = juce::WeakReference<PresetController> (bar), handler] (const juce::FileChooser& chooser)
    {
        if (auto* liveBar = weakBar.get())
            (liveBar->*handler) (chooser);
    };
}
} // namespace

PresetController::PresetController (juce::Component& parentComponent, PresetManager* manager, int layoutWidth)
    : parent (&parentComponent),
      presetManager (manager)
{
    // At a layout width of 500 the name spans 150 to 350, and the glyph buttons start at 389, 414,
    // 439 and 466.
    presetNameButton.setBounds (150, 15, layoutWidth - 300, 20);
    presetNameButton.setText (presetManager->getCurrentPresetName());
    parent->addAndMakeVisible (presetNameButton);

    placeGlyphButton (previousButton, layoutWidth - 111, Orvane_ShapeButton::previous);
    placeGlyphButton (nextButton, layoutWidth - 86, Orvane_ShapeButton::next);
    placeGlyphButton (loadButton, layoutWidth - 61, Orvane_ShapeButton::load);
    placeGlyphButton (saveButton, layoutWidth - 34, Orvane_ShapeButton::save);

    presetManager->addChangeListener (this);
    // The name button gets a mouse listener, not a click listener, so its presses reach mouseDown
    // with their modifier keys and not buttonClicked.
    presetNameButton.addMouseListener (this, false);

    loadCallback = guardedCallback (this, &PresetController::handleLoadChooserResult);
    saveCallback = guardedCallback (this, &PresetController::handleSaveChooserResult);
}

PresetController::~PresetController()
{
    presetManager->removeChangeListener (this);
    presetNameButton.removeMouseListener (this);
}

void PresetController::placeGlyphButton (Orvane_ShapeButton& button, int x, int shape)
{
    button.setBounds (x, glyphButtonY, glyphButtonSize, glyphButtonSize);
    button.setShape (shape);
    button.setColour (normalColourId, juce::Colour (0xffdcdcdc));
    button.setColour (pressedColourId, juce::Colour (0xff808080));
    button.addListener (this);
    parent->addAndMakeVisible (button);
}

void PresetController::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
        savePresetDialog();
    if (button == &previousButton)
        presetManager->loadPreviousPreset();
    if (button == &nextButton)
        presetManager->loadNextPreset();
    if (button == &loadButton)
        loadPresetDialog (false);
}

// Ctrl wins when Alt is held too. Alt does the same as the load button: the dialog starts in the
// preset folder instead of at the current preset.
void PresetController::mouseDown (const juce::MouseEvent& event)
{
    // Only the name button reports here; Shift and the mouse button play no part.
    if (event.mods.isCtrlDown())
        fileFromPath (presetManager->getCurrentPresetPath()).revealToUser();
    else if (event.mods.isAltDown())
        loadPresetDialog (false);
    else
        loadPresetDialog (true);
}

// The manager is the only broadcaster this object registers with, so the source needs no check.
void PresetController::changeListenerCallback (juce::ChangeBroadcaster*)
{
    presetNameButton.setText (presetManager->getCurrentPresetName());
}

void PresetController::savePresetDialog()
{
    launchDialog ("Save Preset",
                  userCounterpartOf (presetManager->getCurrentPresetPath()),
                  juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                  saveCallback);
}

void PresetController::loadPresetDialog (bool startAtCurrentPreset)
{
    const auto start = startAtCurrentPreset ? fileFromPath (presetManager->getCurrentPresetPath())
                                            : juce::File (PluginConstants::presetFolder);
    launchDialog ("Load Preset",
                  start,
                  juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                  loadCallback);
}

void PresetController::launchDialog (const juce::String& title,
                                     const juce::File& start,
                                     int flags,
                                     const ChooserCallback& callback)
{
    // The chooser held before goes first, and its callback with it.
    fileChooser = std::make_unique<juce::FileChooser> (title, start, PluginConstants::presetWildcard, true, false, nullptr);
    // launchAsync returns while the dialog is still open, so the chooser has to live on in a
    // member; a local one would be destroyed at the end of this method.
    fileChooser->launchAsync (flags, callback);
}

void PresetController::handleSaveChooserResult (const juce::FileChooser& chooser)
{
    const auto chosen = chooser.getResult();

    // A cancelled dialog yields an empty File, and then nothing is saved.
    if (chosen != juce::File())
        presetManager->savePreset (chosen);
}

void PresetController::handleLoadChooserResult (const juce::FileChooser& chooser)
{
    const auto chosen = chooser.getResult();

    // Cancelling leaves the current preset loaded.
    if (chosen != juce::File())
        presetManager->loadPreset (chosen);
}
} // namespace orvane
