/*
 * Drives the preset bar with mouse events and checks the current preset path, the size parameter
 * and the drawn name. The fixture saves two presets with different sizes in a temporary folder and
 * leaves the live size at a third value, so an unwanted load shows in the number. A click opens
 * the framework's modal dialog, openDialog() finds it, and finishDialog() picks a file and closes
 * it. The outcome of a dialog and a change of the drawn name both arrive through the message
 * queue, which must run before they are checked.
 */
#include "UiTestSupport.h"

#include "plugin/PluginConstants.h"
#include "plugin/PluginProcessor.h"
#include "ui/Buttons.h"
#include "ui/PluginEditor.h"
#include "ui/PresetBar.h"

#include <gtest/gtest.h>

namespace
{
// The file dialog that is open now, if any, and its file browser.
struct OpenDialog
{
    // Both pointers are borrowed from the framework and stop being valid once the dialog closes.
    // Both are null when no dialog was found.
    juce::FileChooserDialogBox* box = nullptr;
    juce::FileBrowserComponent* browser = nullptr;
};

OpenDialog openDialog()
{
    auto* manager = juce::ModalComponentManager::getInstance();
    // Anything but exactly one modal component gives an empty result, so finding a dialog also
    // proves that no second one is open beside it.
    if (manager->getNumModalComponents() != 1)
        return {};

    auto* box = dynamic_cast<juce::FileChooserDialogBox*> (manager->getModalComponent (0));
    if (box == nullptr)
        return {};

    uitest::waitUntilShown (*box);
    return { box, uitest::findDescendant<juce::FileBrowserComponent> (*box) };
}

// Closes the open dialog as its OK (or Cancel) button would, with this file chosen.
void finishDialog (const juce::File& chosen, bool ok)
{
    auto dialog = openDialog();
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_NE (dialog.browser, nullptr);
    dialog.browser->setRoot (chosen.getParentDirectory());
    dialog.browser->setFileName (chosen.getFileName());
    dialog.box->exitModalState (ok ? 1 : 0);
    // The framework passes the result of a closed modal window on through the message queue, so
    // the load or save happens here and not in exitModalState().
    uitest::runPendingMessages();
}

// Draws the name on a separate button of the same 200 by 20 size as the one in the bar, so
// showsName() can judge the text by its picture.
juce::Image paintedName (const juce::String& name)
{
    orvane::Orvane_TextButton reference;
    reference.setBounds (0, 0, 200, 20);
    reference.setText (name);
    return uitest::paintToImage (reference);
}

bool samePicture (const juce::Image& a, const juce::Image& b)
{
    // Walks the size of a only, so both images must be equally large.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

class PresetBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping leaves SetUp() before any preset is written. TearDown() still runs, with both
        // pointers empty.
        if (juce::FileChooser::isPlatformDialogAvailable())
            GTEST_SKIP() << "a desktop file dialog program is installed; these tests drive the framework's own dialog";

        factory.createDirectory();
        // A keeps the size that the processor starts with, B gets 0.9, and the live value ends at
        // 0.1.
        processor.presetManager.savePreset (factory.getChildFile ("A.ovp"));
        setSize (0.9f);
        processor.presetManager.savePreset (factory.getChildFile ("B.ovp"));
        setSize (0.1f);
        // Setting the path loads nothing, so the size stays at 0.1 while the default preset counts
        // as current.
        processor.presetManager.setCurrentPresetPath (PluginConstants::defaultPresetFile);
        uitest::runPendingMessages();
    }

    void TearDown() override
    {
        // The driver must go before the editor, because its destructor takes the editor's window
        // off the desktop.
        mouse.reset();
        editor.reset();
        presetsRoot.deleteRecursively();
    }

    void setSize (float normalised) { processor.parameters.getParameter (PluginConstants::sizeId)->setValueNotifyingHost (normalised); }
    float size() { return processor.parameters.getParameter (PluginConstants::sizeId)->getValue(); }
    juce::String currentPath() { return processor.presetManager.getCurrentPresetPath(); }

    void open()
    {
        mouse.reset();
        // The new editor is created before reset() deletes the old one, so on a second call both
        // exist for a moment.
        editor.reset (processor.createEditor());
        mouse = std::make_unique<uitest::MouseDriver> (*editor);
    }

    // Buttons are found by their exact bounds within this first child of the editor. A change to
    // the bar's layout must be repeated in the numbers below, since childAt() returns null when
    // nothing matches.
    juce::Component& panel() { return *editor->getChildComponent (0); }
    juce::Component& nameButton() { return *uitest::childAt<orvane::Orvane_TextButton> (panel(), { 150, 15, 200, 20 }); }
    juce::Component& glyphButtonAt (int x) { return *uitest::childAt<orvane::Orvane_ShapeButton> (panel(), { x, 16, 20, 20 }); }
    juce::Component& previousButton() { return glyphButtonAt (389); }
    juce::Component& nextButton() { return glyphButtonAt (414); }
    juce::Component& loadButton() { return glyphButtonAt (439); }
    juce::Component& saveButton() { return glyphButtonAt (466); }

    bool showsName (const juce::String& name) { return samePicture (uitest::paintToImage (nameButton()), paintedName (name)); }

    // Must stay declared before processor: it points XDG_CONFIG_HOME at a temporary folder, which
    // has to be in place when the processor is built and until it is destroyed.
    uitest::ScopedSettingsFolder settingsFolder;
    const juce::File presetsRoot { settingsFolder.folder.getChildFile ("Presets") };
    const juce::File factory { presetsRoot.getChildFile ("Factory") };
    OrvaneTemplateAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<uitest::MouseDriver> mouse;
};

TEST_F (PresetBar, ShowsTheDefaultPresetsNameBeforeAnyPresetIsLoaded)
{
    open();
    EXPECT_TRUE (showsName ("Default"));
    EXPECT_FALSE (showsName ("A"));
}

TEST_F (PresetBar, PreviousAndNextStepThroughTheFolderAndTheNameFollowsLater)
{
    processor.presetManager.setCurrentPresetPath (factory.getChildFile ("A.ovp").getFullPathName());
    open();
    EXPECT_TRUE (showsName ("A"));

    // Pressed without a release, to show that the step happens on the press.
    mouse->press (nextButton(), { 10.0f, 10.0f });
    EXPECT_EQ (currentPath(), factory.getChildFile ("B.ovp").getFullPathName());
    EXPECT_NEAR (size(), 0.9f, 1.0e-6f);
    // The path and the size have already changed, but the drawn name waits for the message queue.
    EXPECT_TRUE (showsName ("A"));
    mouse->release (nextButton(), { 10.0f, 10.0f });
    uitest::runPendingMessages();
    EXPECT_TRUE (showsName ("B"));

    // The folder holds two presets, so two steps back from B go to A and then round to B again.
    mouse->clickCentre (previousButton());
    mouse->clickCentre (previousButton());
    EXPECT_EQ (currentPath(), factory.getChildFile ("B.ovp").getFullPathName());
}

TEST_F (PresetBar, EachWayOfOpeningADialogStartsWhereItShould)
{
    const auto factoryFile = factory.getChildFile ("A.ovp");
    const auto userFile = presetsRoot.getChildFile ("User/U.ovp");
    const juce::File presetFolder (PluginConstants::presetFolder);
    const juce::File defaultFile (PluginConstants::defaultPresetFile);

    enum Target
    {
        name,
        loadGlyph,
        saveGlyph
    };

    struct Case
    {
        const char* how;
        juce::File current;
        Target target;
        juce::ModifierKeys keys;
        const char* title;
        juce::File start;
    };

    // A load from the name starts at the current file, but with Alt, or from the load button, at
    // the preset folder. A save starts at the current file if that is a user preset; otherwise it
    // keeps the file name and moves to the neighbouring User folder, so Factory/A.ovp becomes
    // User/A.ovp.
    const Case cases[] {
        { "plain click on the name", factoryFile, name, {}, "Load Preset", factoryFile },
        { "shift click on the name", factoryFile, name, uitest::shift, "Load Preset", factoryFile },
        { "alt click on the name", factoryFile, name, uitest::alt, "Load Preset", presetFolder },
        { "the load button", userFile, loadGlyph, {}, "Load Preset", presetFolder },
        { "the save button, from a user preset", userFile, saveGlyph, {}, "Save Preset", userFile },
        { "the save button, from a factory preset", factoryFile, saveGlyph, {}, "Save Preset", presetsRoot.getChildFile ("User/A.ovp") },
        { "the save button, from the default preset", defaultFile, saveGlyph, {}, "Save Preset",
          defaultFile.getParentDirectory().getSiblingFile ("User").getChildFile ("Default.ovp") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        // The default preset is handed over as the constant's own text, not as the path that
        // juce::File makes of it, and the same text is expected back after the dialog.
        const auto current = c.current == defaultFile ? PluginConstants::defaultPresetFile : c.current.getFullPathName();
        processor.presetManager.setCurrentPresetPath (current);
        // No preset holds 0.3, so a load despite Cancel would show: B would bring 0.9.
        setSize (0.3f);
        open();

        auto& target = c.target == name ? nameButton() : c.target == loadGlyph ? loadButton() : saveButton();
        mouse->clickCentre (target, c.keys);

        auto dialog = openDialog();
        ASSERT_NE (dialog.browser, nullptr);
        EXPECT_EQ (dialog.box->getName(), c.title);
        EXPECT_EQ (dialog.browser->getSelectedFile (0), c.start);
        EXPECT_EQ (dialog.browser->isSaveMode(), juce::String (c.title) == "Save Preset");

        finishDialog (factory.getChildFile ("B.ovp"), false);
        EXPECT_EQ (currentPath(), current);
        EXPECT_NEAR (size(), 0.3f, 1.0e-6f);
        EXPECT_EQ (openDialog().box, nullptr);
    }
}

TEST_F (PresetBar, CtrlClickOnTheNameRevealsTheFileInsteadOfOpeningADialog)
{
    // A file whose folder does not exist, so that nothing is launched.
    processor.presetManager.setCurrentPresetPath (presetsRoot.getChildFile ("Gone/Lost.ovp").getFullPathName());
    open();

    mouse->clickCentre (nameButton(), uitest::ctrl);
    // Ctrl must win over Alt, which alone would open a dialog at the preset folder.
    mouse->clickCentre (nameButton(), uitest::ctrl.withFlags (juce::ModifierKeys::altModifier));

    // Counted directly, because openDialog() also comes back empty when several modal components
    // are open.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (PresetBar, AChosenFileIsLoadedOrSavedAndBecomesCurrent)
{
    open();

    mouse->clickCentre (loadButton());
    finishDialog (factory.getChildFile ("B.ovp"), true);
    EXPECT_EQ (currentPath(), factory.getChildFile ("B.ovp").getFullPathName());
    EXPECT_NEAR (size(), 0.9f, 1.0e-6f);
    EXPECT_TRUE (showsName ("B"));

    const auto mine = presetsRoot.getChildFile ("User/Mine.ovp");
    mine.getParentDirectory().createDirectory();
    mouse->clickCentre (saveButton());
    finishDialog (mine, true);
    EXPECT_TRUE (mine.existsAsFile());
    EXPECT_EQ (currentPath(), mine.getFullPathName());
    EXPECT_TRUE (showsName ("Mine"));
}

TEST_F (PresetBar, ADialogThatIsLetGoNeverReportsBack)
{
    // Declared before the bar so that it outlives it.
    juce::Component parent;
    auto bar = std::make_unique<orvane::PresetController> (parent, &processor.presetManager, 500);

    // A newer dialog replaces the open one, whose choice then goes nowhere.
    bar->loadPresetDialog (false);
    auto first = openDialog();
    ASSERT_NE (first.browser, nullptr);
    first.browser->setRoot (factory);
    first.browser->setFileName ("B.ovp");
    bar->savePresetDialog();
    uitest::runPendingMessages();
    auto second = openDialog();
    // openDialog() accepts a single modal component only, so this also shows that the first dialog
    // is gone.
    ASSERT_NE (second.box, nullptr);
    EXPECT_EQ (second.box->getName(), "Save Preset");

    // Closing the window while the dialog is open takes the dialog with it.
    second.browser->setRoot (factory);
    second.browser->setFileName ("Written.ovp");
    bar.reset();
    uitest::runPendingMessages();

    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    // Acting on the first choice would have made B current with size 0.9; acting on the second
    // would have written Written.ovp.
    EXPECT_EQ (currentPath(), PluginConstants::defaultPresetFile);
    EXPECT_FALSE (factory.getChildFile ("Written.ovp").exists());
    EXPECT_NEAR (size(), 0.1f, 1.0e-6f);
}

TEST_F (PresetBar, ClosingTheEditorWithADialogOpenLeavesEverythingAsItWas)
{
    open();
    mouse->clickCentre (loadButton());
    auto dialog = openDialog();
    ASSERT_NE (dialog.browser, nullptr);
    dialog.browser->setRoot (factory);
    dialog.browser->setFileName ("B.ovp");

    mouse.reset();
    editor.reset();
    uitest::runPendingMessages();

    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_EQ (currentPath(), PluginConstants::defaultPresetFile);
    // Loading the chosen B would have made this 0.9.
    EXPECT_NEAR (size(), 0.1f, 1.0e-6f);
}
} // namespace
