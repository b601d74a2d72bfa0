/*
 * These tests cover the preset manager's way to and from disk: the exact text it writes, what it
 * accepts when loading, and what it leaves alone when either fails. They share a fixture with a
 * temporary folder and one processor whose manager is under test. The table tests use that
 * processor for all their cases, so each pass first notes the current path and ends by closing the
 * message boxes. The message loop runs before boxes are counted, which gives a queued warning the
 * chance to open.
 */
#include "PresetTestSupport.h"

#include <unistd.h>
#include <cmath>

using namespace presets_test;

namespace
{
class PresetFileTest : public ::testing::Test
{
protected:
    // Boxes belong to the whole program, not to the fixture, so one left open would be counted by
    // a later test.
    void TearDown() override { closeMessageBoxes(); }

    TemporaryFolder folder;
    // Declared after the folder and therefore destroyed before it, while the files still exist.
    // The reference below needs the processor to be constructed first.
    OrvaneTemplateAudioProcessor processor;
    orvane::PresetManager& manager = processor.presetManager;
};

const juce::String ourAttributes = "product=\"Nimbrel\" version=\"1.0.3\"";

juce::String warningText (const juce::String& presetName)
{
    return "Unable to read data from preset \"" + presetName
         + "\": incompatible format. Please remove this file from the preset folder.";
}
} // namespace

TEST_F (PresetFileTest, WritesTheDeclarationAnEmptyLineAndIndentedCrLfLines)
{
    setPlainValue (processor, "Size", 12.5f);
    const auto file = folder.file ("Written.ovp");
    manager.savePreset (file);

    juce::StringArray lines;
    // Splits at the line feed only, so the carriage return stays at the end of each piece and the
    // checks below can see it.
    lines.addTokens (file.loadFileAsString(), "\n", {});
    // Seventeen lines and the empty last piece: the declaration, the blank line, two opening tags,
    // eleven parameters and two closing tags.
    ASSERT_EQ (lines.size(), 18) << file.loadFileAsString(); // the last line end leaves an empty piece
    EXPECT_EQ (lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r");
    EXPECT_EQ (lines[1], "\r");
    EXPECT_EQ (lines[2], "<Orvane product=\"Nimbrel\" version=\"1.0.3\">\r");
    EXPECT_EQ (lines[3], "  <Parameters>\r");
    juce::StringArray ids;
    // Pieces 4 to 14 are the eleven entries. Only their shape and ids are checked here, apart from
    // Size below.
    for (int i = 4; i < 15; ++i)
    {
        EXPECT_TRUE (lines[i].startsWith ("    <PARAM id=\"") && lines[i].endsWith ("\"/>\r")) << lines[i];
        ids.add (lines[i].fromFirstOccurrenceOf ("id=\"", false, false).upToFirstOccurrenceOf ("\"", false, false));
    }
    EXPECT_TRUE (lines.contains ("    <PARAM id=\"Size\" value=\"12.5\"/>\r"));
    // Sorted first, so the order of the entries in the file is not part of the expectation.
    ids.sort (false);
    EXPECT_EQ (ids.joinIntoString (","), "Damping,Decay,Depth,Diffusion,Frequency,Input,PreDelay,Return,Send,Size,Width");
    EXPECT_EQ (lines[15], "  </Parameters>\r");
    EXPECT_EQ (lines[16], "</Orvane>\r");
    EXPECT_EQ (lines[17], "");
}

TEST_F (PresetFileTest, ASavedPresetLoadsBackEveryValueAndBecomesCurrent)
{
    // Each value differs from its parameter's default, so a parameter that was not saved or not
    // loaded shows up.
    const std::pair<const char*, float> values[] = {
        { "PreDelay", -250.0f }, { "Diffusion", 10.0f }, { "Size", 90.0f },    { "Width", 45.0f },
        { "Decay", 20.0f },      { "Damping", -30.0f },  { "Frequency", 2.0f }, { "Depth", 75.0f },
        { "Input", 80.0f },      { "Send", 60.0f },      { "Return", 70.0f },
    };
    for (const auto& [id, value] : values)
        setPlainValue (processor, id, value);

    // Saved at once, before the framework's timer copied the values into its tree.
    const auto file = folder.file ("Round trip"); // no extension is added or needed
    manager.savePreset (file);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (manager.getCurrentPresetPath(), file.getFullPathName());

    // A second processor starts from the defaults, so the values it ends up with can only come
    // from the file.
    OrvaneTemplateAudioProcessor other;
    other.presetManager.loadPreset (file);
    // Values pass through the normalised scale and through text, so the last digits may differ
    // slightly.
    for (const auto& [id, value] : values)
        EXPECT_FLOAT_EQ (plainValue (other, id), value) << id;
    EXPECT_EQ (other.presetManager.getCurrentPresetPath(), file.getFullPathName());
    EXPECT_EQ (other.presetManager.getCurrentPresetName(), "Round trip");
}

TEST_F (PresetFileTest, LoadsOnlyTheMakersProductAndWarnsAboutForeignFiles)
{
    struct Case
    {
        const char* name;
        juce::String text; // empty: no file at all
        bool loads;
        bool warns;
    };
    // There are three outcomes. Files with the right root and product load; well-formed files with
    // another root or product are refused with a warning; files that are unreadable, missing or
    // without parameters are refused in silence. Where two elements match, the first counts: the
    // extra PARAMETERS with 99 comes later and is ignored. The deep case nests 31 elements in the
    // root, which makes 32 levels, and hides markup in a CDATA section that must be read as plain
    // text.
    const Case cases[] = {
        { "Plain", documentText ("Orvane", ourAttributes, sizeEntry ("12")), true, false },
        { "Any version", documentText ("Orvane", "product=\"Nimbrel\" version=\"7.7\"", sizeEntry ("12")), true, false },
        { "No version", documentText ("Orvane", "product=\"Nimbrel\"", sizeEntry ("12")), true, false },
        { "Child in other case", documentText ("Orvane", ourAttributes, sizeEntry ("12", "parameters")), true, false },
        { "Extras ignored",
          documentText ("Orvane", ourAttributes + " colour=\"red\"", "<Notes/>" + sizeEntry ("12") + sizeEntry ("99", "PARAMETERS")),
          true,
          false },
        { "Byte-order mark and CR LF",
          juce::String::charToString (0xfeff) + documentText ("Orvane", ourAttributes, sizeEntry ("12")).replace ("\n", "\r\n"),
          true,
          false },
        { "Extras 32 levels deep",
          documentText ("Orvane", ourAttributes, sizeEntry ("12") + juce::String::repeatedString ("<a x='&amp;&#10;'>", 31) + "<![CDATA[<?]]>"
                                                     + juce::String::repeatedString ("</a>", 31)),
          true,
          false },
        { "Root in other case", documentText ("orvane", ourAttributes, sizeEntry ("12")), false, true },
        { "Other maker", documentText ("Elsewhere", ourAttributes, sizeEntry ("12")), false, true },
        { "Other product", documentText ("Orvane", "product=\"Echo\"", sizeEntry ("12")), false, true },
        { "Product in other case", documentText ("Orvane", "product=\"nimbrel\"", sizeEntry ("12")), false, true },
        { "Attribute name in other case", documentText ("Orvane", "Product=\"Nimbrel\"", sizeEntry ("12")), false, true },
        { "No product", documentText ("Orvane", {}, sizeEntry ("12")), false, true },
        { "No parameters", documentText ("Orvane", ourAttributes, "<Other/>"), false, false },
        { "Not XML", "just some words", false, false },
        { "Truncated", documentText ("Orvane", ourAttributes, sizeEntry ("12")).upToFirstOccurrenceOf ("value=\"1", true, false), false, false },
        { "Empty", " ", false, false },
        { "Missing", {}, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.file (juce::String (c.name) + ".ovp");
        // "Missing" has no text, so no file is written. "Empty" holds a blank because it has to
        // get past this test; trimming then leaves a file of zero bytes.
        if (c.text.isNotEmpty())
            writeFile (file, c.text.trim());
        // The path carries over from the last case that loaded, so a refusal is measured against
        // the path just before it and not against the default.
        const auto pathBefore = manager.getCurrentPresetPath();
        // Clears away the 12 of an earlier case. As 1 is not the default either, a refusal that
        // reset the parameters would be noticed.
        setPlainValue (processor, "Size", 1.0f);

        manager.loadPreset (file);
        runMessageLoop (10);

        EXPECT_EQ (plainValue (processor, "Size"), c.loads ? 12.0f : 1.0f);
        EXPECT_EQ (manager.getCurrentPresetPath(), c.loads ? file.getFullPathName() : pathBefore);

        const auto boxes = openMessageBoxes();
        // Must stop here on a mismatch, because the first box is read next.
        ASSERT_EQ (boxes.size(), c.warns ? 1 : 0);
        if (c.warns)
        {
            EXPECT_EQ (boxes[0].title, "Orvane Nimbrel");
            EXPECT_EQ (boxes[0].text, warningText (c.name));
            EXPECT_EQ (boxes[0].buttons, juce::StringArray ("OK"));
        }
        closeMessageBoxes();
    }
}

TEST_F (PresetFileTest, EveryLoadOfAForeignFileOpensAnotherWarning)
{
    const auto file = writeFile (folder.file ("Foreign.ovp"), documentText ("Elsewhere", {}, sizeEntry ("12")));
    manager.loadPreset (file);
    // The same file again while the first warning is still open: the two are not merged into one.
    manager.loadPreset (file);
    runMessageLoop (10);
    EXPECT_EQ (openMessageBoxes().size(), 2);
}

TEST_F (PresetFileTest, NonFiniteValuesFallBackToTheParametersDefaults)
{
    // Besides nan and the infinities, this tries numbers that overflow. 1e39 is above the largest
    // float, about 3.4e38, though a double can hold it. The exponent 4294967297 is 2 to the power
    // of 32 plus 1, so a 32-bit count that wrapped around would see 1 and turn 1e4294967297 into
    // 10. The negative exponent of that size also has to give the default, not a number near zero.
    const auto body = juce::String ("<Parameters>")
                    + "<PARAM id=\"Size\" value=\"nan\"/><PARAM id=\"Decay\" value=\"inf\"/>"
                    + "<PARAM id=\"Depth\" value=\"-inf\"/><PARAM id=\"Damping\" value=\"1e39\"/>"
                    + "<PARAM id=\"Send\" value=\"1e4294967297\"/><PARAM id=\"Input\" value=\" -4e-4294967297\"/>"
                    + "<PARAM id=\"Width\" value=\"90\"/><PARAM id=\"Return\" value=\"1.5e-7\"/></Parameters>";
    const auto file = writeFile (folder.file ("Broken.ovp"), documentText ("Orvane", ourAttributes, body));
    // None of these parameters has 5 as its default, so falling back can be told from being left
    // alone.
    for (auto id : { "Size", "Decay", "Depth", "Damping", "Send", "Input", "Width", "Return" })
        setPlainValue (processor, id, 5.0f);

    manager.loadPreset (file);

    EXPECT_EQ (plainValue (processor, "Size"), 50.0f);
    EXPECT_EQ (plainValue (processor, "Decay"), 65.0f);
    EXPECT_EQ (plainValue (processor, "Depth"), 25.0f);
    EXPECT_EQ (plainValue (processor, "Damping"), 0.0f);
    EXPECT_EQ (plainValue (processor, "Send"), 100.0f);
    EXPECT_EQ (plainValue (processor, "Input"), 100.0f);
    // The valid entries between the broken ones still have to be read: one bad value does not
    // spoil the document.
    EXPECT_FLOAT_EQ (plainValue (processor, "Width"), 90.0f);
    EXPECT_NEAR (plainValue (processor, "Return"), 1.5e-7f, 1e-6f); // an ordinary exponent still reads
    for (auto* parameter : processor.getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue())) << parameter->getName (20);
}

TEST_F (PresetFileTest, AFailedSaveKeepsTheOldFileAndTheCurrentPresetAndSaysSo)
{
    struct Case
    {
        const char* what;
        // The path handed to the save; in each case something about its folder or the path itself
        // prevents the file from being written.
        juce::File target;
        juce::File kept; // must keep its text, or stay missing
        // The folder is made read-only just for the save, since the preset in it has to be written
        // first.
        bool readOnlyFolder;
    };

    // A folder in the way of the file: the temporary file is written but cannot replace it.
    const auto blocked = folder.file ("Blocked.ovp");
    // The file inside makes Blocked.ovp a folder with content, and it also serves as the text that
    // must survive.
    writeFile (blocked.getChildFile ("inside.txt"), "kept");
    const auto plainFile = writeFile (folder.file ("Plain"), "in the way");
    const auto readOnlyPreset = writePreset (folder.file ("Read only/Hall.ovp"), 33.0f);
    const auto missing = folder.file ("No such folder/New.ovp");

    const Case cases[] = {
        { "folder in the way", blocked, blocked.getChildFile ("inside.txt"), false },
        { "missing folder", missing, missing, false },
        { "folder path through a plain file", plainFile.getChildFile ("New.ovp"), plainFile, false },
        // Permissions do not stop the superuser.
        { "read-only folder", readOnlyPreset, readOnlyPreset, true },
    };

    for (const auto& c : cases)
    {
        if (c.readOnlyFolder && geteuid() == 0)
            continue;

        SCOPED_TRACE (c.what);
        const auto keptText = c.kept.loadFileAsString();
        // Lists the subfolders too, because a temporary file could be left beside the target and
        // not only at the top.
        const auto filesBefore = folder.get().findChildFiles (juce::File::findFiles, true);
        const auto pathBefore = manager.getCurrentPresetPath();
        // Comes after the texts and the file list were taken, so the state before the save is
        // recorded with normal permissions.
        if (c.readOnlyFolder)
            c.target.getParentDirectory().setReadOnly (true);

        manager.savePreset (c.target);
        runMessageLoop (10);

        // Undone before the checks: the ASSERT below leaves the test on a failure, and a folder
        // still read-only would then be in the way of the clean-up.
        if (c.readOnlyFolder)
            c.target.getParentDirectory().setReadOnly (false);
        EXPECT_EQ (c.kept.loadFileAsString(), keptText);
        // Saving must report a missing folder and not create it. This is checked in every case, so
        // the order of the cases does not matter.
        EXPECT_FALSE (missing.getParentDirectory().exists());
        EXPECT_EQ (folder.get().findChildFiles (juce::File::findFiles, true), filesBefore) << "temporary file left behind";
        // Only a save that succeeded makes its file the current preset.
        EXPECT_EQ (manager.getCurrentPresetPath(), pathBefore);

        const auto boxes = openMessageBoxes();
        ASSERT_EQ (boxes.size(), 1);
        EXPECT_EQ (boxes[0].title, "Orvane Nimbrel");
        // The name stands without its extension and the path in full: for the first case,
        // "Blocked" and then the whole path ending in Blocked.ovp.
        EXPECT_EQ (boxes[0].text, "Unable to save preset \"" + c.target.getFileNameWithoutExtension() + "\" to "
                                      + c.target.getFullPathName() + ".");
        EXPECT_EQ (boxes[0].buttons, juce::StringArray ("OK"));
        // Keeps the count of one true for the next case.
        closeMessageBoxes();
    }
}
