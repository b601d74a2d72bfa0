/*
 * Checks what the settings store reads, when it writes, and which files it refuses to read or
 * replace. Most tests put exact text or bytes into a user's file and an all-users file in a
 * temporary folder, open a store on the pair, then compare both the values it returns and what is
 * left on disk. Tests of the default locations redirect XDG_CONFIG_HOME instead and are built only
 * outside Windows. Stores are often closed in an inner block before the file is compared, so that
 * a write made on closing would be noticed too.
 */
#include "PresetTestSupport.h"

#include "presets/OrvaneSettings.h"

#include <cmath>
#include <cstdlib>
#include <optional>

using namespace presets_test;

namespace
{
// The values go in as they stand, without escaping, so that tests can pass broken markup or entity
// references on purpose.
juce::String settingsText (const juce::String& values)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>" + values + "</PROPERTIES>\n";
}

juce::String scaleEntry (const juce::String& key, const juce::String& value)
{
    return "<VALUE name=\"" + key + "\" val=\"" + value + "\"/>";
}

// The two files lie in separate folders, and neither folder exists until a test or the store
// creates it. The temporary folder is declared first because both paths are built from it.
class SettingsTest : public ::testing::Test
{
protected:
    TemporaryFolder folder;
    SettingsFiles files { folder.file ("user/Nimbrel.settings"), folder.file ("all/Nimbrel.settings") };

    // Takes raw bytes because some tests need invalid UTF-8 on disk. ASSERT_TRUE requires a
    // function returning void, and its failure leaves this helper without ending the calling test.
    void writeUserFile (const juce::MemoryBlock& bytes)
    {
        files.user.getParentDirectory().createDirectory();
        ASSERT_TRUE (files.user.replaceWithData (bytes.getData(), bytes.getSize()));
    }
};
} // namespace

#if ! JUCE_WINDOWS
namespace
{
// Points XDG_CONFIG_HOME elsewhere for one test and puts the old value back.
class ScopedConfigHome
{
public:
    // A null value unsets the variable. The old value is copied first, since the text getenv
    // points to may change once setenv runs.
    explicit ScopedConfigHome (const char* value)
    {
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            previous = old;
        value != nullptr ? setenv ("XDG_CONFIG_HOME", value, 1) : unsetenv ("XDG_CONFIG_HOME");
    }

    ~ScopedConfigHome() { previous ? setenv ("XDG_CONFIG_HOME", previous->c_str(), 1) : unsetenv ("XDG_CONFIG_HOME"); }

private:
    // Holds nothing if the variable was unset, which the destructor needs to tell apart from a
    // variable that was set to an empty text.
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
    // An absolute path is used as it is; an unset variable or a relative path leads to .config in
    // the home folder. The file for all users stays the same in each case.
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
        // Must be in place before the files are looked up, and ends with each pass so that the
        // next case starts from the original environment.
        const ScopedConfigHome configHome (c.configHome);
        const auto files = settingsFilesFor (options);
        EXPECT_EQ (files.user, c.expectedUserFile);
        EXPECT_EQ (files.allUsers, juce::File ("/etc/xdg/Orvane/Nimbrel/Nimbrel.settings"));
    }
}

TEST_F (SettingsTest, TheFirstChangeCreatesTheUsersFileUnderTheConfigurationFolder)
{
    // The store below is built without file paths, so this variable is what steers it into the
    // temporary folder.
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

        // The file must be there while the store is still open: a change is written at once, not
        // on closing.
        settings.setValue ("EditorScale", 1.2);
        ASSERT_TRUE (userFile.existsAsFile());
    }

    const auto written = juce::parseXML (userFile);
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->getTagName(), "PROPERTIES");
    // A single entry also shows that the default passed to the earlier getValue was not stored.
    ASSERT_EQ (written->getNumChildElements(), 1);
    EXPECT_EQ (written->getFirstChildElement()->getStringAttribute ("name"), "EditorScale");
    EXPECT_EQ (written->getFirstChildElement()->getDoubleAttribute ("val"), 1.2);

    // A new store has only the file to go by, so this proves that the value reached the disk.
    OrvaneSettings reopened;
    EXPECT_EQ (reopened.getValue ("EditorScale", 1.0), 1.2);
}
#endif

TEST_F (SettingsTest, SettingTheValueAlreadyStoredWritesNothing)
{
    OrvaneSettings settings (files);
    settings.setValue ("EditorScale", 1.4);
    // With the file gone, any write would bring it back and so become visible.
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
    // The user's file exists but lacks the key, so the fallback works key by key and not only when
    // the whole file is missing.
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
    // The 1.8 here is a marker: getting 1.0 below shows that an unreadable user's file also blocks
    // the fallback to this one. The 2.0 set later is not kept even in memory.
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

namespace
{
juce::MemoryBlock bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// The framework's binary form: magic, count, then each key and value ending in a zero byte.
juce::MemoryBlock binarySettings (const char* magic, const juce::MemoryBlock& strings)
{
    juce::MemoryOutputStream payload;
    payload.writeInt (1);
    payload << strings;

    juce::MemoryOutputStream out;
    out.write (magic, 4);
    if (juce::String (magic) == "CPRP")
    {
        // The inner block matters: the compressor writes out its remaining data when it is
        // destroyed, which must happen before the output is collected.
        juce::GZIPCompressorOutputStream zipped (out);
        zipped << payload.getMemoryBlock();
    }
    else
    {
        out << payload.getMemoryBlock();
    }
    return out.getMemoryBlock();
}

// Adds the byte after the conversion to UTF-8, so that it reaches the file unaltered instead of
// being encoded as a character.
juce::MemoryBlock withByte (juce::String text, char byte)
{
    auto bytes = bytesOf (text);
    bytes.append (&byte, 1);
    return bytes;
}
} // namespace

// Files that would hang, exhaust or crash the framework's reader or writer. Each would give
// 1.4 if it were read; each is treated as unreadable: the default, and never overwritten.
TEST_F (SettingsTest, RefusesHostileFilesQuietlyAndNeverOverwritesThem)
{
    writeFile (files.allUsers, settingsText (scaleEntry ("EditorScale", "1.8")));
    // Three values tell the outcomes apart: 1.4 means the file was read, 1.8 that the all-users
    // file stood in, and 1.0 that the file was refused.
    const auto scale = scaleEntry ("EditorScale", "1.4");
    // Entity "a" is ten characters long and each later one repeats the one before it ten times:
    // "b" gives 100, and "i" would give 1,000,000,000 characters from a file of a few hundred
    // bytes.
    juce::String entities = "<!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\">";
    for (char name = 'b'; name <= 'i'; ++name)
        entities << "<!ENTITY " << name << " \"" << juce::String::repeatedString (juce::String ("&") + (char) (name - 1) + ";", 10) << "\">";
    entities << "]>";
    // The 16 bytes are eleven letters, a zero, "1.4" and 0xf0, which opens a four-byte UTF-8
    // sequence that never continues. The literal is split because "\01" would be read as one octal
    // escape.
    const juce::MemoryBlock strings ("EditorScale\0" "1.4\xf0", 16);

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };
    // The case with escaped text is well-formed and looks harmless, but its value decodes to the
    // same markup as the element content case before it, so writing it back would produce a file
    // of that refused kind.
    const Case cases[] = {
        { "nested 5000 levels deep",
          bytesOf (settingsText (juce::String::repeatedString ("<a>", 5000) + juce::String::repeatedString ("</a>", 5000) + scale)) },
        { "entities that expand without limit", bytesOf (entities + settingsText (scaleEntry ("EditorScale", "&i;") + scale)) },
        { "invalid UTF-8 in a closing tag", withByte ("<PROPERTIES>" + scale + "</PROPERTIES", '\xf0') },
        { "processing instruction before text", bytesOf (settingsText ("<?a?>b" + scale)) },
        { "attribute given twice", bytesOf (settingsText ("<VALUE name=\"EditorScale\" val=\"1.4\" val=\"nan\"/>")) },
        { "element content", bytesOf (settingsText ("<VALUE name=\"Other\"><x>t<y><z/></y></x></VALUE>" + scale)) },
        { "a value that the writer would store as element content",
          bytesOf (settingsText (scaleEntry ("Other", "&lt;x&gt;t&lt;y&gt;&lt;z/&gt;&lt;/y&gt;&lt;/x&gt;") + scale)) },
        { "binary form with invalid UTF-8", binarySettings ("PROP", strings) },
        { "compressed binary form with invalid UTF-8", binarySettings ("CPRP", strings) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeUserFile (c.bytes);
        {
            OrvaneSettings settings (files);
            EXPECT_EQ (settings.getValue ("EditorScale", 1.0), 1.0);
            settings.setValue ("EditorScale", 2.0);
            EXPECT_EQ (settings.getValue ("EditorScale", 1.0), 1.0);
        }
        // Compared as bytes, since several of these files are not valid text.
        juce::MemoryBlock after;
        files.user.loadFileAsData (after);
        EXPECT_EQ (after, c.bytes);
    }
}

TEST_F (SettingsTest, ReadsEveryFormTheFrameworkWritesOrAPersonWouldWrite)
{
    const juce::MemoryBlock strings ("EditorScale\0" "1.6", 15);
    const auto crlf = settingsText (scaleEntry ("EditorScale", "1.6")).replace ("\n", "\r\n");
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };
    // The reference in '1.6&#10;' adds a line feed after the number, which must not spoil it. The
    // last value decodes to a quote and an opening bracket; that is not XML by itself, so it does
    // not count as element content. The Notes element is no setting and must not make the file
    // unreadable.
    const Case cases[] = {
        { "XML with byte-order mark and CR LF", bytesOf (juce::String::charToString (0xfeff) + crlf) },
        { "XML with comments, CDATA and references",
          bytesOf (settingsText ("<!-- zoom --><VALUE name='EditorScale' val='1.6&#10;'/><Notes><![CDATA[<x>]]></Notes><VALUE name=\"x\" val=\"&quot;&#x3c;\"/>")) },
        { "binary form", binarySettings ("PROP", strings) },
        { "compressed binary form", binarySettings ("CPRP", strings) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeUserFile (c.bytes);
        OrvaneSettings settings (files);
        EXPECT_EQ (settings.getValue ("EditorScale", 1.0), 1.6);
        // Unlike a refused file, one that was read may be rewritten. The second store opens while
        // the first is still alive, so the new value must already be on disk.
        settings.setValue ("EditorScale", 1.2);
        OrvaneSettings reopened (files);
        EXPECT_EQ (reopened.getValue ("EditorScale", 1.0), 1.2);
    }
}

TEST_F (SettingsTest, AnExponentBeyondAnyFloatReadsAsNotANumber)
{
    // 4294967297 is 2^32 + 1, so an exponent kept in 32 bits would wrap to 1 and turn the first
    // text into a believable 10. The third fits a double but exceeds the largest float, about
    // 3.4e38. The result is not a number, rather than the default of 1.0.
    for (auto text : { "1e4294967297", "1e-4294967297", "2e39" })
    {
        SCOPED_TRACE (text);
        writeFile (files.user, settingsText (scaleEntry ("EditorScale", text)));
        OrvaneSettings settings (files);
        EXPECT_TRUE (std::isnan (settings.getValue ("EditorScale", 1.0)));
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
    // The same value is set again, which normally writes nothing. Here it must write, because the
    // earlier save failed and the change is still waiting.
    settings.setValue ("EditorScale", 1.4);
    EXPECT_TRUE (files.user.existsAsFile());
}

TEST_F (SettingsTest, WritesTheFileExactlyAsTheFrameworksPropertiesFileDoes)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    const auto reference = folder.file ("reference.settings");

    // A value the store never writes itself but keeps from the file, with text that needs
    // escaping. (A value that reads as XML would be element content, which is refused on reading.)
    {
        juce::PropertiesFile earlier (files.user, options);
        earlier.setValue ("Note", "a & \"b\" < c");
        earlier.setValue ("EditorScale", 1.2);
        ASSERT_TRUE (earlier.save());
    }
    // Both files start out identical and then receive the same single change, one through the
    // store and one through the framework, so any difference comes from the way they write.
    ASSERT_TRUE (files.user.copyFileTo (reference));

    OrvaneSettings (files).setValue ("EditorScale", 1.4);
    juce::PropertiesFile framework (reference, options);
    framework.setValue ("EditorScale", 1.4);
    ASSERT_TRUE (framework.save());

    // Comparing bytes covers layout, order of entries and escaping, which a comparison of the
    // parsed values would miss.
    juce::MemoryBlock expected, written;
    reference.loadFileAsData (expected);
    files.user.loadFileAsData (written);
    EXPECT_EQ (written, expected) << files.user.loadFileAsString();
}
