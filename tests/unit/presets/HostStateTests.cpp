/*
 * These tests feed saved states to the processor and check what it takes from them. Helpers build
 * the binary chunk around any text, so a test can damage the header, the length or the document
 * separately. Well-formed states must bring back parameters and preset path, incomplete ones
 * whatever they hold, and foreign or hostile ones must leave a new processor at its defaults. The
 * hostile documents are shared with a test that loads them as preset files. Round trips check that
 * what the processor writes can be read again and stays the same.
 */
#include "PresetTestSupport.h"

#include "presets/DocumentReader.h"

#include <string>
#include <vector>

using namespace presets_test;

namespace
{
juce::MemoryBlock stateOf (OrvaneTemplateAudioProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return chunk;
}

void restore (OrvaneTemplateAudioProcessor& processor, const juce::MemoryBlock& chunk)
{
    processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
}

// The count leaves out the terminating zero, so the block holds the text alone.
juce::MemoryBlock bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// The framework's binary form of any bytes: magic, length, the bytes, a zero byte.
juce::MemoryBlock chunkOf (const juce::MemoryBlock& text)
{
    juce::MemoryOutputStream out;
    // The stream writes integers with the lowest byte first, so this number becomes the bytes 56
    // 43 32 21, which is the text "VC2!" that the first test looks for.
    out.writeInt (0x21324356);
    // Counts the text alone, without the eight header bytes and the closing zero: 100 bytes of
    // text make a chunk of 109.
    out.writeInt (static_cast<int> (text.getSize()));
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock chunkOf (const juce::String& text)
{
    return chunkOf (bytesOf (text));
}

const juce::String restoredPath = "/projects/Restored Hall.ovp";
// Has to stand after the path, because the constants of one file are initialised in the order in
// which they are written.
const juce::String pathAttribute = "presetPath=\"" + restoredPath + "\"";

// A depth of 2 gives <a><a></a></a>. The text grows in a std::string, where appending stays cheap;
// depths go up to 120000.
juce::String nested (int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return juce::String (text);
}

// Documents that must fail quietly wherever they come from: nothing in them may crash,
// hang or exhaust the plug-in. Each would restore Size 12 if it were read.
struct HostileDocument
{
    const char* what;
    juce::MemoryBlock bytes;
};

// Each document is built around the same attributes and Size entry, with one thing wrong at a
// time. Refusal shows as Size staying at its default, so an entry added here needs a Size that
// would otherwise be applied, except where nothing readable is left.
std::vector<HostileDocument> hostileDocuments()
{
    // Holds both the path that a host state carries and the product that a preset file needs, so
    // neither route turns a document down merely for lacking one of them.
    const auto attributes = pathAttribute + " product=\"Nimbrel\"";
    const auto valid = documentText ("Orvane", attributes, sizeEntry ("12"));
    // The path alone has 1048576 letters.
    const auto hugePath = "presetPath=\"/" + juce::String::repeatedString ("x", 1 << 20) + ".ovp\" product=\"Nimbrel\"";
    const auto selfReferringEntity = "<!DOCTYPE Orvane [<!ENTITY e \"&xe;\">]><Orvane " + attributes + ">&e;" + sizeEntry ("12") + "</Orvane>";
    // The Size entry comes before the deep part, so a reader that applied entries as it met them
    // would be caught.
    const auto deep = "<Orvane " + attributes + ">" + sizeEntry ("12") + nested (120000) + "</Orvane>";

    // Starts with 60 real characters so that it looks like a document, then goes on with noise.
    // The fixed seed gives the same bytes on every run.
    auto binary = bytesOf (valid.substring (0, 60));
    juce::Random random (7);
    for (int i = 0; i < 4096; ++i)
    {
        const auto byte = static_cast<char> (random.nextInt (256));
        binary.append (&byte, 1);
    }

    // The parser loops for ever on a processing instruction inside an element that text follows.
    const auto instructionBeforeText = documentText ("Orvane", attributes, "<?a?>b" + sizeEntry ("12"));
    // Undefined, so the parser skips to the next semicolon: here into an attribute, past
    // the markup that the attribute seems to hold.
    const auto unknownEntity = documentText ("Orvane", attributes, sizeEntry ("12") + "&x <b c=\";" + nested (120000) + "\"/>");
    // A short document that the preset writer would write ten thousand times larger.
    const auto longTag = juce::String::repeatedString ("T", 100000);
    juce::String manyAttributes;
    for (int i = 0; i < 2000; ++i)
        manyAttributes << " a" << i << "=\"\"";
    const auto writtenHuge = documentText ("Orvane", attributes, sizeEntry ("12", "Parameters") + "<" + longTag + manyAttributes + "/>");
    // Repeating an attribute is not well-formed XML. The document has to be refused as a whole,
    // without a choice between 12 and nan.
    const auto twice = documentText ("Orvane", attributes, "<Parameters><PARAM id=\"Size\" value=\"12\" value=\"nan\"/></Parameters>");
    // The root counts as a level: with 32 nested elements the depth is 33. The preset tests load a
    // document with the root and 31 elements, which is 32 levels and allowed.
    const auto tooDeep = documentText ("Orvane", attributes, sizeEntry ("12") + nested (32));

    std::vector<HostileDocument> documents;
    documents.push_back ({ "truncated", bytesOf (valid.substring (0, valid.length() / 2)) });
    documents.push_back ({ "larger than any real document", bytesOf (documentText ("Orvane", hugePath, sizeEntry ("12"))) });
    documents.push_back ({ "self-referring entity", bytesOf (selfReferringEntity) });
    documents.push_back ({ "nested 120000 levels deep", bytesOf (deep) });
    documents.push_back ({ "nested one level deeper than allowed", bytesOf (tooDeep) });
    documents.push_back ({ "binary", binary });
    documents.push_back ({ "processing instruction before text", bytesOf (instructionBeforeText) });
    documents.push_back ({ "unknown entity", bytesOf (unknownEntity) });
    documents.push_back ({ "written far larger than read", bytesOf (writtenHuge) });
    documents.push_back ({ "attribute given twice", bytesOf (twice) });
    documents.push_back ({ "only a byte-order mark", juce::MemoryBlock ("\xef\xbb\xbf", 3) });
    return documents;
}
} // namespace

TEST (HostState, WritesTheDocumentAsOneLineOfBinaryXml)
{
    OrvaneTemplateAudioProcessor processor;
    const auto chunk = stateOf (processor);
    const auto* bytes = static_cast<const char*> (chunk.getData());
    // Nine bytes are the frame: four of magic, four of length and the closing zero. Without this
    // stop the subtractions below could wrap around.
    ASSERT_GT (chunk.getSize(), 9u);

    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    // Skips the header and leaves out the closing zero, so only the document is decoded.
    const auto text = juce::String::fromUTF8 (bytes + 8, static_cast<int> (chunk.getSize() - 9));
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << text;
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Orvane ")) << text;

    const auto document = juce::parseXML (text);
    ASSERT_NE (document, nullptr);
    // No preset was loaded, so the state names the default one.
    EXPECT_EQ (document->getStringAttribute ("presetPath"), PluginConstants::defaultPresetFile);
    const auto* parameters = document->getChildByName ("Parameters");
    ASSERT_NE (parameters, nullptr);
    EXPECT_EQ (parameters->getNumChildElements(), 11);
    EXPECT_EQ (document->getNumChildElements(), 1);
}

TEST (HostState, RestoresTheParametersAndThePathOfAnotherInstance)
{
    OrvaneTemplateAudioProcessor saved;
    setPlainValue (saved, "Size", 12.0f);
    setPlainValue (saved, "PreDelay", -300.0f);
    saved.presetManager.setCurrentPresetPath (restoredPath);

    OrvaneTemplateAudioProcessor restored;
    restore (restored, stateOf (saved));

    // Goes through every parameter, so those left at their defaults are compared as well as the
    // two that were set.
    for (auto* parameter : saved.getParameters())
    {
        const auto& id = dynamic_cast<juce::RangedAudioParameter&> (*parameter).paramID;
        EXPECT_EQ (plainValue (restored, id), plainValue (saved, id)) << id;
    }
    // Checked against the number itself, because the loop would also pass if both processors had
    // fallen back to the same value.
    EXPECT_EQ (plainValue (restored, "PreDelay"), -300.0f);
    EXPECT_EQ (restored.presetManager.getCurrentPresetPath(), restoredPath);
}

TEST (HostState, AValueSetJustBeforeSavingIsInTheSavedState)
{
    OrvaneTemplateAudioProcessor processor;
    // No message loop runs between this and the save, so the framework's timer has had no chance
    // to copy the value into the state tree. Saving has to collect it.
    setPlainValue (processor, "Decay", 12.0f);

    OrvaneTemplateAudioProcessor restored;
    restore (restored, stateOf (processor));
    EXPECT_EQ (plainValue (restored, "Decay"), 12.0f);
}

TEST (HostState, IgnoresChunksThatAreNotThePluginsState)
{
    const auto valid = chunkOf (documentText ("Orvane", pathAttribute, sizeEntry ("12")));
    // Replaces bytes 4 to 7, the length, lowest byte first: 0x80000010 is stored as 10 00 00 80,
    // which is negative when read as a signed integer.
    auto withLength = [&valid] (juce::uint32 length)
    {
        auto chunk = valid;
        chunk[4] = static_cast<char> (length & 0xff);
        chunk[5] = static_cast<char> ((length >> 8) & 0xff);
        chunk[6] = static_cast<char> ((length >> 16) & 0xff);
        chunk[7] = static_cast<char> ((length >> 24) & 0xff);
        return chunk;
    };
    auto withMagic = [&valid] (char first)
    {
        auto chunk = valid;
        chunk[0] = first;
        return chunk;
    };

    struct Case
    {
        const char* what;
        juce::MemoryBlock chunk;
        // The byte count handed to the processor; -1 stands for the whole chunk.
        int size;
    };
    // The first two cases pass a good chunk but announce too little of it: nothing at all, or only
    // the header. The last two show that the root's name must match including its case.
    const Case cases[] = {
        { "no bytes", valid, 0 },
        { "eight bytes", valid, 8 },
        { "other magic", withMagic ('W'), -1 },
        { "length zero", withLength (0), -1 },
        { "length with its top bit set", withLength (0x80000010u), -1 },
        { "not XML", chunkOf ("no markup at all"), -1 },
        { "root in other case", chunkOf (documentText ("orvane", pathAttribute, sizeEntry ("12"))), -1 },
        { "other root", chunkOf (documentText ("Elsewhere", pathAttribute, sizeEntry ("12"))), -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OrvaneTemplateAudioProcessor processor;
        ChangeCounter changes (processor.presetManager);
        processor.setStateInformation (c.chunk.getData(), c.size >= 0 ? c.size : static_cast<int> (c.chunk.getSize()));
        // Change messages are delivered through the message loop. Without running it the count
        // would be 0 even if a message had been sent.
        runMessageLoop (10);

        EXPECT_EQ (plainValue (processor, "Size"), 50.0f);
        EXPECT_EQ (processor.presetManager.getCurrentPresetPath(), PluginConstants::defaultPresetFile);
        EXPECT_EQ (changes.count, 0);
    }
}

TEST (HostState, AppliesWhateverPartOfTheDocumentIsThere)
{
    const auto plain = documentText ("Orvane", pathAttribute, sizeEntry ("12"));
    auto longerThanTheData = chunkOf (plain);
    // The text is short, so the two upper length bytes are zero and these two make the length
    // 0x7fff, or 32767, far beyond the bytes that follow. The reader has to stop at the end of the
    // data.
    longerThanTheData[4] = static_cast<char> (0xff);
    longerThanTheData[5] = static_cast<char> (0x7f);
    auto withoutZeroByte = chunkOf (plain);
    withoutZeroByte.setSize (withoutZeroByte.getSize() - 1);

    struct Case
    {
        const char* what;
        juce::MemoryBlock chunk;
        float size;
        juce::String path;
        // How many change messages are expected: one when the document supplies a path, none when
        // the path stays as it was.
        int messages;
    };
    const auto defaultPath = PluginConstants::defaultPresetFile;
    // Size tells three outcomes apart: 12 was read from the document, 70 was set beforehand and
    // not touched, and 50 is the default that replaces a value which is no usable number. A
    // missing path does not keep the parameters from being applied.
    const Case cases[] = {
        { "whole document", chunkOf (plain), 12.0f, restoredPath, 1 },
        { "length beyond the data", longerThanTheData, 12.0f, restoredPath, 1 },
        { "no zero byte", withoutZeroByte, 12.0f, restoredPath, 1 },
        { "child in other case", chunkOf (documentText ("Orvane", pathAttribute, sizeEntry ("12", "PARAMETERS"))), 12.0f, restoredPath, 1 },
        { "no parameters", chunkOf (documentText ("Orvane", pathAttribute, "<Other/>")), 70.0f, restoredPath, 1 },
        { "empty path", chunkOf (documentText ("Orvane", "presetPath=\"\"", sizeEntry ("12"))), 12.0f, defaultPath, 0 },
        { "no path", chunkOf (documentText ("Orvane", {}, sizeEntry ("12"))), 12.0f, defaultPath, 0 },
        { "path attribute in other case", chunkOf (documentText ("Orvane", "PresetPath=\"/elsewhere/X.ovp\"", sizeEntry ("12"))), 12.0f, defaultPath, 0 },
        { "non-finite value", chunkOf (documentText ("Orvane", pathAttribute, sizeEntry ("-inf"))), 50.0f, restoredPath, 1 },
        { "exponent beyond any float", chunkOf (documentText ("Orvane", pathAttribute, sizeEntry ("1e4294967297"))), 50.0f, restoredPath, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OrvaneTemplateAudioProcessor processor;
        ChangeCounter changes (processor.presetManager);
        // Neither the default nor the document's value, so an untouched parameter can be told from
        // one that was reset.
        setPlainValue (processor, "Size", 70.0f);

        restore (processor, c.chunk);
        runMessageLoop (10);

        EXPECT_EQ (plainValue (processor, "Size"), c.size);
        EXPECT_EQ (processor.presetManager.getCurrentPresetPath(), c.path);
        EXPECT_EQ (changes.count, c.messages);
    }
}

void expectEveryParameterAtItsDefault (OrvaneTemplateAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (20);
}

TEST (HostState, RefusesHostileDocumentsQuietly)
{
    for (const auto& document : hostileDocuments())
    {
        SCOPED_TRACE (document.what);
        // A new processor for each document, so a value that one of them managed to change cannot
        // hide behind or blur the next.
        OrvaneTemplateAudioProcessor processor;
        restore (processor, chunkOf (document.bytes));

        expectEveryParameterAtItsDefault (processor);
        EXPECT_EQ (processor.presetManager.getCurrentPresetPath(), PluginConstants::defaultPresetFile);
    }
}

TEST (HostState, ADocumentWithManyUnknownEntriesSurvivesEveryRoundTrip)
{
    TemporaryFolder folder;
    juce::String entries = "<Parameters><PARAM id=\"Size\" value=\"12\"/>";
    // Ids the processor does not have. They must be carried along when saving, not dropped.
    for (int i = 0; i < 300; ++i)
        entries << "<PARAM id=\"Unknown" << i << "\" value=\"" << i << "\"/>";
    const auto preset = writeFile (folder.file ("Many.ovp"), documentText ("Orvane", "product=\"Nimbrel\"", entries + "</Parameters>"));

    OrvaneTemplateAudioProcessor loaded;
    loaded.presetManager.loadPreset (preset);
    ASSERT_EQ (plainValue (loaded, "Size"), 12.0f);
    const auto savedPreset = folder.file ("Saved.ovp");
    loaded.presetManager.savePreset (savedPreset);
    // Taken after the save, so it names the saved preset as the current path.
    const auto state = stateOf (loaded);

    OrvaneTemplateAudioProcessor restored;
    restore (restored, state);
    EXPECT_EQ (plainValue (restored, "Size"), 12.0f);
    // Must come before the second save: saving makes the new file the current preset, and the
    // state contains that path.
    EXPECT_EQ (stateOf (restored), state);

    const auto savedAgain = folder.file ("Saved again.ovp");
    restored.presetManager.savePreset (savedAgain);
    // The files have different names but equal text, since a preset file does not contain its own
    // path.
    EXPECT_EQ (savedAgain.loadFileAsString(), savedPreset.loadFileAsString());
    // The last of the 300 entries, which would be the first to go if the list were cut short.
    EXPECT_TRUE (savedAgain.loadFileAsString().contains ("<PARAM id=\"Unknown299\" value=\"299\"/>"));
}

// Every quote of the path is written as six characters.
TEST (HostState, AQuoteFilledPathIsRefusedOrReadsBackAfterBeingWritten)
{
    struct Case
    {
        int quotes;
        bool accepted;
    };
    // What counts is the size once written, at six characters a quote: 80000 quotes become 480000
    // characters and still pass, 90000 become 540000 and do not, although the incoming text holds
    // each quote as a single character.
    const Case cases[] = { { 1000, true }, { 80000, true }, { 90000, false }, { 180000, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.quotes);
        const auto path = "/" + juce::String::repeatedString ("\"", c.quotes) + ".ovp";
        OrvaneTemplateAudioProcessor processor;
        // The attribute is delimited by single quotes, so the double quotes can stand in the path
        // as they are.
        restore (processor, chunkOf (documentText ("Orvane", "presetPath='" + path + "'", sizeEntry ("12"))));

        EXPECT_EQ (processor.presetManager.getCurrentPresetPath() == path, c.accepted);
        if (! c.accepted)
            continue;

        const auto state = stateOf (processor);
        // The processor must not write a state larger than the limit for documents, or its own
        // output could not be restored.
        EXPECT_LE (state.getSize(), orvane::maxDocumentBytes);
        OrvaneTemplateAudioProcessor restored;
        restore (restored, state);
        EXPECT_EQ (restored.presetManager.getCurrentPresetPath(), path);
        EXPECT_EQ (plainValue (restored, "Size"), 12.0f);
    }
}

TEST (PresetFiles, RefusesHostileDocumentsQuietly)
{
    TemporaryFolder folder;
    for (const auto& document : hostileDocuments())
    {
        SCOPED_TRACE (document.what);
        OrvaneTemplateAudioProcessor processor;
        // The same name each time; the next line replaces the content left by the previous
        // document.
        const auto file = folder.file ("Hostile.ovp");
        file.replaceWithData (document.bytes.getData(), document.bytes.getSize());

        processor.presetManager.loadPreset (file);

        expectEveryParameterAtItsDefault (processor);
        EXPECT_EQ (processor.presetManager.getCurrentPresetPath(), PluginConstants::defaultPresetFile);
        EXPECT_TRUE (openMessageBoxes().isEmpty());
    }
}
