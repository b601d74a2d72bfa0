#include "PresetTestSupport.h"

#include "presets/OrvaneSettings.h"

#include <cstdlib>
#include <optional>

using namespace presets_test;

namespace
{
juce::String settingsText (const juce::String& values)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>" + values + "</PROPERTIES>\n";
}

juce::String scaleEntry (const juce::String& key, const juce::String& value)
{
    return "<VALUE name=\"" + key + "\" val=\"" + value + "\"/>";
}

class SettingsTest : public ::testing::Test
{
protected:
    TemporaryFolder folder;
    SettingsFiles files { folder.file ("user/Nimbrel.settings"), folder.file ("all/Nimbrel.settings") };
};
} // namespace

#if ! JUCE_WINDOWS
namespace
{
// Points XDG_CONFIG_HOME elsewhere for one test and puts the old value back.
class ScopedConfigHome
{
public:
    explicit ScopedConfigHome (const char* value)
    {
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            previous = old;
        value != nullptr ? setenv ("XDG_CONFIG_HOME", value, 1) : unsetenv ("XDG_CONFIG_HOME");
    }

    ~ScopedConfigHome() { previous ? setenv ("XDG_CONFIG_HOME", previous->c_str(), 1) : unsetenv ("XDG_CONFIG_HOME"); }

private:
    std::optional<std::string> previous;
};
} // namespace

TEST (SettingsFolders, FollowTheDesktopsConfigurationFolders)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    struct Case
    {
        const char* configHome;
        juce::File expectedUserFile;
    };
    const Case cases[] = {
        { "/tmp/nimbrel-config", juce::File ("/tmp/nimbrel-config/Orvane/Nimbrel/Nimbrel.settings") },
        { nullptr, home.getChildFile (".config/Orvane/Nimbrel/Nimbrel.settings") },
        { "", home.getChildFile (".config/Orvane/Nimbrel/Nimbrel.settings") },
        { "relative/config", home.getChildFile (".config/Orvane/Nimbrel/Nimbrel.settings") },
    };

    juce::PropertiesFile::Options options;
    options.applicationName = "Nimbrel";
    options.filenameSuffix = ".settings";
    options.folderName = "Orvane/Nimbrel/";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.configHome != nullptr ? c.configHome : "(unset)");
        const ScopedConfigHome configHome (c.configHome);
        const auto files = settingsFilesFor (options);
        EXPECT_EQ (files.user, c.expectedUserFile);
        EXPECT_EQ (files.allUsers, juce::File ("/etc/xdg/Orvane/Nimbrel/Nimbrel.settings"));
    }
}

TEST_F (SettingsTest, TheFirstChangeCreatesTheUsersFileUnderTheConfigurationFolder)
{
    const ScopedConfigHome configHome (folder.get().getFullPathName().toRawUTF8());
    const auto userFile = folder.file ("Orvane/Nimbrel/Nimbrel.settings");

    {
        OrvaneSettings settings;
    }
    EXPECT_FALSE (folder.file ("Orvane").exists()) << "a store that was never used touches nothing";

    {
        OrvaneSettings settings;
        EXPECT_EQ (settings.getValue ("EditorScale", 1.0), 1.0);
        EXPECT_FALSE (userFile.exists());

        settings.setValue ("EditorScale", 1.2);
        ASSERT_TRUE (userFile.existsAsFile());
    }

    const auto written = juce::parseXML (userFile);
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->getTagName(), "PROPERTIES");
    ASSERT_EQ (written->getNumChildElements(), 1);
    EXPECT_EQ (written->getFirstChildElement()->getStringAttribute ("name"), "EditorScale");
    EXPECT_EQ (written->getFirstChildElement()->getDoubleAttribute ("val"), 1.2);

    OrvaneSettings reopened;
    EXPECT_EQ (reopened.getValue ("EditorScale", 1.0), 1.2);
}
#endif

TEST_F (SettingsTest, SettingTheValueAlreadyStoredWritesNothing)
{
    OrvaneSettings settings (files);
    settings.setValue ("EditorScale", 1.4);
    ASSERT_TRUE (files.user.deleteFile());

    settings.setValue ("EditorScale", 1.4);
    EXPECT_FALSE (files.user.exists());

    settings.setValue ("EditorScale", 1.6);
    EXPECT_TRUE (files.user.existsAsFile());
}

TEST_F (SettingsTest, KeysDifferingOnlyInCaseAreDifferentKeys)
{
    OrvaneSettings settings (files);
    settings.setValue ("EditorScale", 1.4);
    EXPECT_EQ (settings.getValue ("editorscale", 1.0), 1.0);
    EXPECT_EQ (settings.getValue ("EditorScale", 1.0), 1.4);
}

TEST_F (SettingsTest, FallsBackToTheAllUsersFileWithoutEverWritingIt)
{
    const auto allUsersText = settingsText (scaleEntry ("EditorScale", "1.8"));
    writeFile (files.allUsers, allUsersText);
    writeFile (files.user, settingsText (scaleEntry ("Other", "3")));

    {
        OrvaneSettings settings (files);
        EXPECT_EQ (settings.getValue ("EditorScale", 1.0), 1.8);

        settings.setValue ("EditorScale", 0.8);
        EXPECT_EQ (settings.getValue ("EditorScale", 1.0), 0.8);
    }
    EXPECT_EQ (files.allUsers.loadFileAsString(), allUsersText);
}

TEST_F (SettingsTest, AnUnreadableUsersFileGivesTheDefaultAndIsNeverOverwritten)
{
    writeFile (files.allUsers, settingsText (scaleEntry ("EditorScale", "1.8")));
    const char* contents[] = { "", "not a settings file", "<PROPERTIES><VALUE name=" };

    for (auto text : contents)
    {
        SCOPED_TRACE (text);
        writeFile (files.user, text);
        {
            OrvaneSettings settings (files);
            EXPECT_EQ (settings.getValue ("EditorScale", 1.0), 1.0);
            settings.setValue ("EditorScale", 2.0);
            EXPECT_EQ (settings.getValue ("EditorScale", 1.0), 1.0);
        }
        EXPECT_EQ (files.user.loadFileAsString(), text);
    }
}

TEST_F (SettingsTest, AFailedWriteKeepsTheValueAndIsTriedAgainAtTheNextChange)
{
    // A plain file where the settings folder should be.
    const auto blocker = writeFile (folder.file ("user"), "in the way");
    OrvaneSettings settings (files);

    settings.setValue ("EditorScale", 1.4);
    EXPECT_EQ (settings.getValue ("EditorScale", 1.0), 1.4);
    EXPECT_FALSE (files.user.exists());

    blocker.deleteFile();
    settings.setValue ("EditorScale", 1.4);
    EXPECT_TRUE (files.user.existsAsFile());
}

TEST_F (SettingsTest, WritesTheFileExactlyAsTheFrameworksPropertiesFileDoes)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    const auto reference = folder.file ("reference.settings");

    // Values the store never writes itself but keeps from the file: text that needs escaping
    // and text that reads as XML, which the framework stores as a child element.
    {
        juce::PropertiesFile earlier (files.user, options);
        earlier.setValue ("Note", "a & \"b\" < c");
        earlier.setValue ("Layout", "<Window x=\"10\"/>");
        earlier.setValue ("EditorScale", 1.2);
        ASSERT_TRUE (earlier.save());
    }
    ASSERT_TRUE (files.user.copyFileTo (reference));

    OrvaneSettings (files).setValue ("EditorScale", 1.4);
    juce::PropertiesFile framework (reference, options);
    framework.setValue ("EditorScale", 1.4);
    ASSERT_TRUE (framework.save());

    juce::MemoryBlock expected, written;
    reference.loadFileAsData (expected);
    files.user.loadFileAsData (written);
    EXPECT_EQ (written, expected) << files.user.loadFileAsString();
}
