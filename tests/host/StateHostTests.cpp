/*
 * Takes the state of a changed instance, puts another preset path into it and loads it into a
 * second instance, which must then show the same parameters and the new path. The state is nested:
 * the host's XML document holds base64 text, and this decodes to the plug-in's own binary XML with
 * the framework's block behind it. The helpers peel these layers off and put them back in reverse
 * order.
 */
#include "HostFixture.h"

namespace
{
#ifdef _WIN32
const juce::String defaultPresetPath = "C:/Program Files/Common Files/Orvane/Nimbrel/Presets/Factory/Default.ovp";
#else
const juce::String defaultPresetPath = "/usr/share/Orvane/Nimbrel/Presets/Factory/Default.ovp";
#endif

// Each value differs from the parameter's default, so an instance that ignored the state would not
// pass by chance.
const std::pair<const char*, float> savedValues[] = {
    { "Pre Delay", -250.0f }, { "Diffusion", 10.0f }, { "Size", 90.0f }, { "Width", 45.0f },
    { "Decay", 20.0f },       { "Damping", -30.0f },  { "Frequency", 2.0f }, { "Depth", 75.0f },
    { "Input", 80.0f },       { "Send", 60.0f },      { "Return", 70.0f },
};

// The hosting layer wraps the plug-in's own chunk (its binary XML followed by the
// framework's bypass block) as base64 text in a document of its own.
struct HostedState
{
    juce::MemoryBlock componentChunk;
    // Kept so that wrap can put a changed chunk back into the same document, with its other
    // content untouched.
    std::unique_ptr<juce::XmlElement> wrapper;
};

HostedState unwrap (const juce::MemoryBlock& hostState)
{
    HostedState state;
    state.wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    // When the document or its IComponent element is missing, the chunk stays empty and
    // pluginDocument returns null for it.
    if (state.wrapper != nullptr)
        if (auto* component = state.wrapper->getChildByName ("IComponent"))
            state.componentChunk.fromBase64Encoding (component->getAllSubText());
    return state;
}

juce::MemoryBlock wrap (HostedState& state)
{
    // Needs a state whose wrapper was read and has an IComponent element; the test asserts the
    // wrapper beforehand.
    auto* component = state.wrapper->getChildByName ("IComponent");
    // Without this the new text would be added after the old, and the two would be read as one.
    component->deleteAllTextElements();
    component->addTextElement (state.componentChunk.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (*state.wrapper, hostState);
    return hostState;
}

// The plug-in's own document at the start of the component's chunk, and what follows it.
std::unique_ptr<juce::XmlElement> pluginDocument (const juce::MemoryBlock& componentChunk, juce::MemoryBlock* rest = nullptr)
{
    // The 9 bytes are the four-character mark, a four-byte length and the zero byte that ends the
    // text.
    if (componentChunk.getSize() < 9 || juce::String (static_cast<const char*> (componentChunk.getData()), 4) != "VC2!")
        return {};
    // The length counts the XML text alone, stored little-endian. With a length of 500 the
    // document fills 509 bytes and the rest starts at offset 509.
    const auto length = juce::ByteOrder::littleEndianInt (componentChunk.begin() + 4);
    if (rest != nullptr)
        *rest = juce::MemoryBlock (componentChunk.begin() + 9 + length, componentChunk.getSize() - 9 - length);
    return juce::AudioProcessor::getXmlFromBinary (componentChunk.getData(), static_cast<int> (9 + length));
}

juce::MemoryBlock saveState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}
} // namespace

TEST_F (HostedPlugin, AFreshInstanceRestoresEveryParameterAndThePresetPath)
{
    for (const auto& [name, value] : savedValues)
        if (auto* parameter = host::findParameter (*plugin, name))
            host::setPlainValue (*parameter, value);

    auto saved = unwrap (saveState (*plugin));
    ASSERT_NE (saved.wrapper, nullptr);
    juce::MemoryBlock bypassBlock;
    // bypassBlock receives a copy, so it outlives the rewriting of the chunk below.
    auto document = pluginDocument (saved.componentChunk, &bypassBlock);
    ASSERT_NE (document, nullptr);
    EXPECT_GT (bypassBlock.getSize(), 0u) << "the framework appends its bypass state";
    EXPECT_EQ (document->getStringAttribute ("presetPath"), defaultPresetPath);
    const auto* parameters = document->getChildByName ("Parameters");
    ASSERT_NE (parameters, nullptr);
    const auto* size = parameters->getChildByAttribute ("id", "Size");
    ASSERT_NE (size, nullptr);
    EXPECT_EQ (size->getDoubleAttribute ("value"), 90.0) << "values set just before saving are in the chunk";

    // Name a preset of the user's in the saved chunk, keeping the framework's block behind it.
    const juce::String presetPath = "/home/someone/Presets/User/Warm Room.ovp";
    document->setAttribute ("presetPath", presetPath);
    // Replaces the whole chunk and writes a new length for the changed path. This drops the
    // framework's block, which is why it is appended again right after.
    juce::AudioProcessor::copyXmlToBinary (*document, saved.componentChunk);
    saved.componentChunk.append (bypassBlock.getData(), bypassBlock.getSize());
    const auto hostState = wrap (saved);

    auto fresh = host::createInstance();
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));

    for (const auto& [name, value] : savedValues)
    {
        auto* original = host::findParameter (*plugin, name);
        auto* restored = host::findParameter (*fresh, name);
        ASSERT_TRUE (original != nullptr && restored != nullptr);
        // The text is rounded for display, so the normalised values are compared as well.
        EXPECT_EQ (restored->getCurrentValueAsText(), original->getCurrentValueAsText()) << name;
        EXPECT_NEAR (restored->getValue(), original->getValue(), 1.0e-6f) << name;
    }

    // The preset path is not a hosted parameter; saving the second instance again is how the test
    // gets to see it.
    const auto restoredDocument = pluginDocument (unwrap (saveState (*fresh)).componentChunk);
    ASSERT_NE (restoredDocument, nullptr);
    EXPECT_EQ (restoredDocument->getStringAttribute ("presetPath"), presetPath);
    // The fixture's TearDown only looks after its own instance.
    fresh->releaseResources();
}
