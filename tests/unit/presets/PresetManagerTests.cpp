/*
 * Drives the preset manager by setting its current path or stepping to a neighbouring file, then
 * checks the resulting name, path, Size parameter and change messages. Tests that need files use a
 * second manager over the processor's parameters, with its presets in a temporary folder; the
 * others use the manager inside the processor and write no files themselves. A preset that has
 * been loaded shows in the processor's Size value. Change messages are delivered later, so tests
 * that count them run the message loop first.
 */
#include "PresetTestSupport.h"

using namespace presets_test;

namespace
{
// A processor whose preset manager's default preset lies in a temporary folder.
class PresetFolderTest : public ::testing::Test
{
protected:
    // Declaration order matters: the default path is built from the folder, and the manager takes
    // the processor's parameters and that path. Destruction runs the other way, so the manager
    // goes before the parameters it was given and the folder is deleted last.
    TemporaryFolder folder;
    OrvaneTemplateAudioProcessor processor;
    // Only the path is fixed here. The file does not exist until a test writes it, which lets one
    // test check a fallback that fails.
    juce::File defaultPreset = folder.file ("Factory/Default.ovp");
    orvane::PresetManager manager { processor.parameters, defaultPreset.getFullPathName() };

    juce::File preset (const juce::String& name, float size = 10.0f) { return writePreset (folder.file ("User/" + name), size); }

    // Each name is taken after its step, so the starting preset is not at the front of the list;
    // it appears once the steps have wrapped round to it.
    juce::String stepNames (int steps, bool forwards)
    {
        juce::StringArray names;
        for (int i = 0; i < steps; ++i)
        {
            forwards ? manager.loadNextPreset() : manager.loadPreviousPreset();
            names.add (manager.getCurrentPresetName());
        }
        return names.joinIntoString (",");
    }
};
} // namespace

TEST (PresetManager, StartsAtTheDefaultPresetWithoutLoadingOrTellingAnyone)
{
    OrvaneTemplateAudioProcessor processor;
    auto& manager = processor.presetManager;
    ChangeCounter changes (manager);

    EXPECT_EQ (manager.getCurrentPresetPath(), PluginConstants::defaultPresetFile);
    EXPECT_EQ (manager.getCurrentPresetName(), "Default");
    EXPECT_EQ (manager.getCurrentPresetFolder(), juce::File (PluginConstants::presetFolder + "/Factory"));
    EXPECT_EQ (plainValue (processor, "Size"), 50.0f);

    // The loop delivers the messages, so a count taken without running it would be zero even if a
    // change had been posted.
    runMessageLoop (30);
    EXPECT_EQ (changes.count, 0);
}

TEST (PresetManager, CoalescesPathChangesIntoOneMessageThatSeesTheNewestPath)
{
    OrvaneTemplateAudioProcessor processor;
    auto& manager = processor.presetManager;

    // With nobody listening nothing is posted, so a later listener hears nothing.
    manager.setCurrentPresetPath ("/presets/Unheard.ovp");
    ChangeCounter changes (manager);
    runMessageLoop (30);
    EXPECT_EQ (changes.count, 0);
    EXPECT_EQ (manager.getCurrentPresetName(), "Unheard");

    // Both changes happen before the loop runs, so they share one pending message. The listener
    // asks for the path on delivery, when First has already been replaced by Second.
    manager.setCurrentPresetPath ("/presets/First.ovp");
    manager.setCurrentPresetPath ("/presets/Second.ovp");
    runMessageLoop (30);
    EXPECT_EQ (changes.count, 1);
    EXPECT_EQ (changes.pathsSeen, juce::StringArray ("/presets/Second.ovp"));
}

TEST_F (PresetFolderTest, ListsOnlyPresetFilesOfTheCurrentFolderHiddenOnesIncluded)
{
    const auto a = preset ("A.ovp");
    const auto b = preset ("b.ovp");
    const auto hidden = preset (".hidden.ovp");
    // Three near misses: a wrong extension, a folder whose name ends like a preset, and a real
    // preset one level further down.
    writeFile (folder.file ("User/c.txt"), "not a preset");
    folder.file ("User/d.ovp").createDirectory();
    preset ("Deeper/e.ovp");
    manager.setCurrentPresetPath (a.getFullPathName());

    auto listed = manager.getAllPresets();
    // The order of the listing is left open here; sorting makes the comparison depend on the
    // contents alone.
    listed.sort();
    EXPECT_EQ (listed, juce::Array<juce::File> ({ hidden, a, b }));
}

TEST_F (PresetFolderTest, StepsThroughTheFolderInFileOrderWithWrapAround)
{
    // Full paths compare character by character: no natural order, and a space sorts before a dot.
    for (auto name : { "Preset 2.ovp", "Bass.ovp", "Preset 10.ovp", "Bass 2.ovp" })
        preset (name);
    writeFile (folder.file ("User/Notes.txt"), "skipped");
    manager.setCurrentPresetPath (folder.file ("User/Bass 2.ovp").getFullPathName());

    // The order is "Bass 2", "Bass", "Preset 10", "Preset 2", because "1" sorts before "2".
    // Starting at the first, three steps forward reach the last and the fourth wraps round. That
    // leaves "Bass 2" current again, so the first step backwards wraps straight to "Preset 2".
    EXPECT_EQ (stepNames (4, true), "Bass,Preset 10,Preset 2,Bass 2");
    EXPECT_EQ (stepNames (4, false), "Preset 2,Preset 10,Bass,Bass 2");
}

TEST_F (PresetFolderTest, StepsInTheSameOrderOnEveryPlatformWhateverTheLetterCase)
{
    // Compared in upper case: "_" follows the letters and "Bass 2" comes before "Bass".
    for (auto name : { "cherry", "_under", "Bass", "apple", "Banana", "Bass 2" })
        preset (juce::String (name) + ".ovp");

    struct Case
    {
        const char* current;
        const char* next;
        const char* previous;
    };
    // The full cycle is apple, Banana, Bass 2, Bass, cherry, _under. Comparing the characters as
    // written would put "_under" straight after "Bass", since "_" lies between the capitals and
    // the small letters, and the "Bass" row would fail.
    const Case cases[] = {
        { "apple", "Banana", "_under" },
        { "Banana", "Bass 2", "apple" },
        { "Bass 2", "Bass", "Banana" },
        { "Bass", "cherry", "Bass 2" },
        { "cherry", "_under", "Bass" },
        { "_under", "apple", "cherry" },
        { "APPLE", "Banana", "_under" }, // the stored path finds its file ignoring case
    };

    for (const auto& c : cases)
    {
        for (bool forwards : { true, false })
        {
            SCOPED_TRACE (juce::String (c.current) + (forwards ? ", next" : ", previous"));
            // Set again for each direction, as the previous step has moved the current preset.
            manager.setCurrentPresetPath (folder.file ("User/" + juce::String (c.current) + ".ovp").getFullPathName());
            forwards ? manager.loadNextPreset() : manager.loadPreviousPreset();
            EXPECT_EQ (manager.getCurrentPresetName(), forwards ? c.next : c.previous);
        }
    }
}

TEST (PresetManager, NamesThePresetOfAPathWrittenOnAnySystem)
{
    OrvaneTemplateAudioProcessor processor;
    auto& manager = processor.presetManager;
    // The files need not exist: the name comes from the text of the path. It starts after the last
    // slash or backslash, whichever comes later, and loses only its last extension, so
    // "Room.v2.ovp" gives "Room.v2". The dot in "Presets.old" belongs to a folder and must not cut
    // the name short.
    const std::pair<const char*, const char*> cases[] = {
        { "C:\\Users\\x\\Presets\\User\\Hall.ovp", "Hall" },
        { "C:/Users/x/Presets/User/Hall.ovp", "Hall" },
        { "C:\\Users\\x\\Presets/User/Plate.ovp", "Plate" },
        { "/home/x/Presets\\Room.v2.ovp", "Room.v2" },
        { "C:\\Presets.old\\Chamber", "Chamber" },
    };

    for (const auto& [path, name] : cases)
    {
        manager.setCurrentPresetPath (path);
        EXPECT_EQ (manager.getCurrentPresetName(), name) << path;
    }
}

TEST_F (PresetFolderTest, StepsLoadTheFileReached)
{
    // Different sizes show which file was loaded, not just which name became current.
    const auto a = preset ("A.ovp", 11.0f);
    preset ("b.ovp", 22.0f);
    manager.setCurrentPresetPath (a.getFullPathName());

    manager.loadNextPreset();
    EXPECT_EQ (manager.getCurrentPresetName(), "b");
    EXPECT_EQ (plainValue (processor, "Size"), 22.0f);

    manager.loadPreviousPreset();
    EXPECT_EQ (manager.getCurrentPresetName(), "A");
    EXPECT_EQ (plainValue (processor, "Size"), 11.0f);
}

TEST_F (PresetFolderTest, ALonePresetIsLoadedAgainInBothDirections)
{
    const auto only = preset ("Only.ovp", 33.0f);
    manager.setCurrentPresetPath (only.getFullPathName());

    for (bool forwards : { true, false })
    {
        // The path stays the same after the step, so only a Size moved away from 33 can show that
        // the file was read again.
        setPlainValue (processor, "Size", 1.0f);
        forwards ? manager.loadNextPreset() : manager.loadPreviousPreset();
        EXPECT_EQ (manager.getCurrentPresetPath(), only.getFullPathName());
        EXPECT_EQ (plainValue (processor, "Size"), 33.0f);
    }
}

TEST_F (PresetFolderTest, FallsBackToTheDefaultPresetWhenTheCurrentOneIsNotListed)
{
    // Only the default preset holds 44; those in User hold 10, so the value tells which file a
    // step loaded.
    writePreset (defaultPreset, 44.0f);
    preset ("A.ovp");
    const auto deleted = preset ("B.ovp");
    preset ("C.ovp");

    struct Case
    {
        const char* what;
        juce::String currentPath;
    };
    // The text file is really created while the table is built, so that case fails on its name and
    // not on a missing file.
    const Case cases[] = {
        { "deleted current file", deleted.getFullPathName() },
        { "missing folder", folder.file ("Gone/Lost.ovp").getFullPathName() },
        { "name outside the pattern", writeFile (folder.file ("User/Text.txt"), "x").getFullPathName() },
        { "path from another system", "C:\\Presets\\Windows.ovp" },
    };
    // A and C remain on either side of the deleted B, so the fallback must win over moving to a
    // nearby preset.
    deleted.deleteFile();

    for (const auto& c : cases)
    {
        for (bool forwards : { true, false })
        {
            SCOPED_TRACE (juce::String (c.what) + (forwards ? ", next" : ", previous"));
            manager.setCurrentPresetPath (c.currentPath);
            setPlainValue (processor, "Size", 1.0f);

            forwards ? manager.loadNextPreset() : manager.loadPreviousPreset();
            EXPECT_EQ (manager.getCurrentPresetPath(), defaultPreset.getFullPathName());
            EXPECT_EQ (plainValue (processor, "Size"), 44.0f);
        }
    }
}

TEST_F (PresetFolderTest, WithoutTheDefaultPresetAFailedFallbackChangesNothing)
{
    // Neither this file nor the default preset is ever written, so both steps find nothing to
    // load. The path must survive that, and Size stays at its starting 50.
    const auto restored = folder.file ("Gone/Restored.ovp").getFullPathName();
    manager.setCurrentPresetPath (restored);

    manager.loadNextPreset();
    manager.loadPreviousPreset();
    EXPECT_EQ (manager.getCurrentPresetPath(), restored);
    EXPECT_EQ (manager.getCurrentPresetName(), "Restored");
    EXPECT_EQ (plainValue (processor, "Size"), 50.0f);
}

TEST_F (PresetFolderTest, AnUnreadableNeighbourKeepsTheCurrentPresetSoTheNextStepTriesItAgain)
{
    const auto a = preset ("A.ovp", 11.0f);
    writeFile (folder.file ("User/B.ovp"), "this is not XML");
    manager.setCurrentPresetPath (a.getFullPathName());

    // If the failed load had made B current, the path check would fail on the first attempt. The
    // second attempt starts from A again and meets the same broken file.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        manager.loadNextPreset();
        EXPECT_EQ (manager.getCurrentPresetPath(), a.getFullPathName());
    }
}
