/*
 * These tests check that a file write either completes or leaves the old file as it was. The first
 * compares the checked writer byte for byte with the framework's own. The others lower the
 * process's file size limit so that writes come up short, then look at the preset or settings
 * file, the values in memory and the folder. Those scenarios run in a child process: each returns
 * a list of failures, which the child prints before it turns the list into its exit code for the
 * parent to judge.
 */
#include "PresetTestSupport.h"

#include "presets/CheckedFileWrite.h"
#include "presets/OrvaneSettings.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

using namespace presets_test;

TEST (CheckedFileWrite, WritesExactlyTheBytesOfTheFrameworksWriter)
{
    TemporaryFolder folder;
    juce::XmlElement document ("Orvane");
    document.setAttribute ("product", juce::String::fromUTF8 ("Nimbrel & \"friends\" <\xc3\xbc>"));
    // Long enough to make the framework's writer wrap the attributes, so the line breaks and
    // indents are compared as well.
    document.setAttribute ("a-long-attribute-name-that-fills-the-line", juce::String::repeatedString ("x", 50));
    document.setAttribute ("wrapped", "onto the next line");
    auto* child = document.createNewChildElement ("Parameters");
    child->createNewChildElement ("PARAM")->setAttribute ("value", 12.5);
    child->addTextElement ("text\twith\nbreaks");

    const auto framework = folder.file ("framework.ovp");
    // The target starts with 2200 characters, more than the new document has. A write that went
    // over the old bytes without cutting the file would leave a tail and fail the comparison.
    const auto checked = writeFile (folder.file ("checked.ovp"), juce::String::repeatedString ("an older, longer text ", 100));
    ASSERT_TRUE (document.writeTo (framework));
    ASSERT_TRUE (orvane::writeDocumentChecked (document, checked));

    juce::MemoryBlock expected, written;
    framework.loadFileAsData (expected);
    checked.loadFileAsData (written);
    EXPECT_EQ (written, expected) << checked.loadFileAsString();
    // The two files are the results themselves, so a third would be a leftover.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFiles), 2) << "temporary file left behind";
}

namespace
{
// A write that crosses this size writes what fits and reports that count, as on a nearly full
// quota; preset and settings files are longer.
class ScopedFileSizeLimit
{
public:
    ScopedFileSizeLimit()
    {
        // By default this signal ends the process. Once it is ignored, the write call reports the
        // failure instead and the code under test can react to it.
        std::signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &previous);
        auto limited = previous;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again. With 64 bytes allowed, a first write of 100 bytes returns 64 and the
        // next one fails.
        limited.rlim_cur = 64;
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~ScopedFileSizeLimit() { setrlimit (RLIMIT_FSIZE, &previous); }

private:
    rlimit previous {};
};

// Ends the child process with its findings on stderr and exit code 1, or with 0.
[[noreturn]] void exitWithFindings (const juce::StringArray& failures)
{
    std::fputs (failures.joinIntoString ("\n").toRawUTF8(), stderr);
    std::fflush (stderr);
    // Leaves at once, without exit handlers or the destructors of static objects, so nothing after
    // the findings can change the exit code.
    std::_Exit (failures.isEmpty() ? 0 : 1);
}

// Collects failures as text, because an expectation that fails inside the child is not counted by
// the parent.
void check (juce::StringArray& failures, bool holds, const char* failure)
{
    if (! holds)
        failures.add (failure);
}

juce::StringArray saveOverAGoodPresetUnderTheLimit()
{
    juce::StringArray failures;
    const TemporaryFolder folder;
    OrvaneTemplateAudioProcessor processor;
    auto& manager = processor.presetManager;
    const auto hall = writePreset (folder.file ("Hall.ovp"), 33.0f);
    const auto goodText = hall.loadFileAsString();
    const auto pathBefore = manager.getCurrentPresetPath();
    setPlainValue (processor, "Size", 90.0f);

    {
        // The limit covers the save alone. It holds for every regular file the process writes, so
        // it must be gone before the findings are printed, in case stderr leads to a file.
        const ScopedFileSizeLimit limit;
        manager.savePreset (hall);
    }

    check (failures, hall.loadFileAsString() == goodText, "the good preset was replaced");
    check (failures, manager.getCurrentPresetPath() == pathBefore, "the current preset changed");
    check (failures, folder.get().getNumberOfChildFiles (juce::File::findFiles) == 1, "temporary file left behind");
    return failures;
}

// Chooses which later event has to write the value that the failed write left behind: another call
// of setValue, or the end of the settings object.
enum class Retry
{
    atTheNextChange,
    atDestruction
};

juce::StringArray changeGoodSettingsUnderTheLimit (Retry retry)
{
    juce::StringArray failures;
    const TemporaryFolder folder;
    const SettingsFiles files { folder.file ("user/Nimbrel.settings"), folder.file ("all/Nimbrel.settings") };
    // A temporary object writes the good file and is gone by the end of the statement, so the text
    // read next is the baseline for the checks.
    OrvaneSettings (files).setValue ("EditorScale", 1.2);
    const auto goodText = files.user.loadFileAsString();

    {
        OrvaneSettings settings (files);
        {
            const ScopedFileSizeLimit limit;
            settings.setValue ("EditorScale", 1.6);
        }

        check (failures, files.user.loadFileAsString() == goodText, "the good settings file was replaced");
        // The failed write must not cost the value in memory, since the later attempt writes from
        // there.
        check (failures, settings.getValue ("EditorScale", 1.0) == 1.6, "the new value was dropped");

        // In the other case nothing more is called: the settings object ends with this block,
        // after the limit was lifted, and its destructor has to do the writing.
        if (retry == Retry::atTheNextChange)
        {
            settings.setValue ("EditorScale", 1.6); // the same value: tried again all the same
            check (failures, files.user.loadFileAsString() != goodText, "the next change wrote nothing");
        }
    }

    // A new object has to read the file, so this proves what is on disk and not what the earlier
    // object remembered.
    check (failures, OrvaneSettings (files).getValue ("EditorScale", 1.0) == 1.6, "the new value never reached the file");
    check (failures, folder.file ("user").getNumberOfChildFiles (juce::File::findFiles) == 1, "temporary file left behind");
    return failures;
}
} // namespace

// The writes run in a fresh child process: the death-test machinery starts the test program
// again and runs the test up to the statement there, so the child shares nothing with this
// process, not even the display connection that the save warning opens a window on.
class ShortWriteTest : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET (death_test_style, "threadsafe"); }
};

TEST_F (ShortWriteTest, LeavesAGoodPresetAndTheCurrentPresetAsTheyWere)
{
    // The scenario is part of the statement, so it runs in the child. The exit code decides; on a
    // failure the parent prints the child's stderr with the findings.
    EXPECT_EXIT (exitWithFindings (saveOverAGoodPresetUnderTheLimit()), ::testing::ExitedWithCode (0), "");
}

TEST_F (ShortWriteTest, LeavesAGoodSettingsFileAndWritesItLater)
{
    EXPECT_EXIT (exitWithFindings (changeGoodSettingsUnderTheLimit (Retry::atTheNextChange)), ::testing::ExitedWithCode (0), "");
    EXPECT_EXIT (exitWithFindings (changeGoodSettingsUnderTheLimit (Retry::atDestruction)), ::testing::ExitedWithCode (0), "");
}
