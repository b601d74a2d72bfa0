/*
 * Checks what a host sees of the plug-in from outside: its scanned description, parameters and
 * their texts, bus layouts, latency and tail, the classes in its module, and the effect of Input
 * on the dry signal. Most of it goes through the framework's hosting layer on the fixture's
 * instance. The factory test opens the binary itself and has to keep the order of module entry,
 * factory use, release and module exit.
 */
#include "HostFixture.h"

#include <pluginterfaces/base/ipluginbase.h>

namespace
{
struct ExpectedParameter
{
    const char* name;
    const char* defaultText;
    float defaultPlainValue;
};

// The order of the rows is part of the test: row k is compared with the hosted parameter at index
// k, so moving or inserting a parameter means changing this table too.
const ExpectedParameter expectedParameters[] = {
    { "Pre Delay", "+ 100 ms", 100.0f },
    { "Diffusion", "50.0 %", 50.0f },
    { "Size", "50.0 %", 50.0f },
    { "Width", "180 deg", 180.0f },
    { "Decay", "65.0 %", 65.0f },
    { "Damping", "0 %", 0.0f },
    { "Frequency", "1.00 Hz", 1.0f },
    { "Depth", "25.0 %", 25.0f },
    { "Input", "100.0 %", 100.0f },
    { "Send", "100.0 %", 100.0f },
    { "Return", "35.0 %", 35.0f },
};
} // namespace

TEST (HostScan, DescribesTheReverbOfTheMaker)
{
    const auto description = host::describePlugin();

    EXPECT_EQ (description.name, "Nimbrel");
    EXPECT_EQ (description.manufacturerName, "Orvane");
    EXPECT_EQ (description.version, "1.0.3");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    // Looked up as substrings because the category can join several parts, as in the "Fx|Reverb"
    // that the factory test reads.
    EXPECT_TRUE (description.category.contains ("Fx")) << description.category;
    EXPECT_TRUE (description.category.contains ("Reverb")) << description.category;
    EXPECT_FALSE (description.isInstrument);
}

TEST_F (HostedPlugin, NeitherTakesNorMakesMidi)
{
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getName(), "Nimbrel");
}

TEST_F (HostedPlugin, ShowsElevenParametersAndTheBypass)
{
    const auto& parameters = plugin->getParameters();
    // Stops the test on a wrong count, because the loop and the last check index the list directly
    // up to 11.
    ASSERT_EQ (parameters.size(), 12);

    for (int k = 0; k < 11; ++k)
    {
        const auto& expected = expectedParameters[k];
        auto* parameter = parameters[k];
        SCOPED_TRACE (expected.name);

        EXPECT_EQ (parameter->getName (100), expected.name);
        // Formats the default value, while the next check reads the text of the current value.
        // Together with the comparison of the two values they show that a new instance starts at
        // its defaults.
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 100), expected.defaultText);
        EXPECT_EQ (parameter->getCurrentValueAsText(), expected.defaultText);
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue());
    }

    // The bypass follows the eleven parameters of the table, hence index 11.
    EXPECT_EQ (parameters[11]->getName (100), "Bypass");
}

// A host that sends typed text through the plug-in's controller gets the value the text shows.
TEST_F (HostedPlugin, ReadsTypedTextsAsTheyAreShown)
{
    auto* preDelay = host::findParameter (*plugin, "Pre Delay");
    auto* damping = host::findParameter (*plugin, "Damping");
    ASSERT_NE (preDelay, nullptr);
    ASSERT_NE (damping, nullptr);

    // The typed texts have the sign, space and unit of the shown form, and the checks below expect
    // the same text back.
    preDelay->setValueNotifyingHost (preDelay->getValueForText ("- 500 ms"));
    damping->setValueNotifyingHost (damping->getValueForText ("+ 50.0 %"));

    // -500 ms is a quarter of the way along -1000..1000 ms, which the bipolar square curve
    // places at 0.5 - 0.5 * sqrt (0.5); +50 % on the linear -100..100 % sits at 0.75.
    EXPECT_FLOAT_EQ (preDelay->getValue(), 0.5f - 0.5f * std::sqrt (0.5f));
    EXPECT_EQ (preDelay->getCurrentValueAsText(), "- 500 ms");
    EXPECT_FLOAT_EQ (damping->getValue(), 0.75f);
    EXPECT_EQ (damping->getCurrentValueAsText(), "+ 50.0 %");
}

TEST_F (HostedPlugin, AcceptsMonoAndStereoLayoutsButNotStereoToMono)
{
    using Set = juce::AudioChannelSet;
    // One pair of input and output sets, and whether the plug-in should take it.
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
    };

    // Only asks about the layouts, before the instance has been prepared; the description in the
    // message tells which pair failed.
    for (const auto& c : cases)
        EXPECT_EQ (plugin->checkBusesLayoutSupported (host::makeLayout (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " to " << c.out.getDescription();
}

TEST_F (HostedPlugin, ReportsNoLatencyAndAFiveMinuteTail)
{
    // VST3 gives the tail in samples, so the rate has to be set before it can be read in seconds:
    // 300 s at 48000 Hz are 14400000 samples.
    host::prepare (*plugin, host::makeLayout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()), 48000.0, 512);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_NEAR (plugin->getTailLengthSeconds(), 300.0, 1.0e-6);
}

// The raw VST3 factory, read without the framework's hosting layer in between.
TEST (HostFactory, RegistersTheClassesOfTheMaker)
{
    // Declared first and so destroyed last: the binary stays loaded while the factory pointers
    // below are in use.
    host::ModuleLibrary library (host::moduleBinary());
    ASSERT_TRUE (library.isOpen()) << library.getError();
    auto getFactory = reinterpret_cast<void* (*)()> (library.findSymbol ("GetPluginFactory"));
    ASSERT_NE (getFactory, nullptr);
    // The module has to be entered before the factory function is called; looking up its address
    // beforehand is fine.
    ASSERT_TRUE (library.enter());

    using namespace Steinberg;
    // The call hands over a reference, which the release near the end gives back.
    auto* factory = static_cast<IPluginFactory*> (getFactory());
    ASSERT_NE (factory, nullptr);

    PFactoryInfo info {};
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Orvane");
    EXPECT_STREQ (info.email, "");
    EXPECT_NE (info.flags & PFactoryInfo::kUnicode, 0);
    std::cout << "factory: vendor \"" << info.vendor << "\", url \"" << info.url << "\", flags " << info.flags << "\n";

    const int32 numClasses = factory->countClasses();
    // At least the processor and the controller. The bound is open because a module may register
    // further classes, such as the compatibility class skipped further down.
    EXPECT_GE (numClasses, 2);
    std::cout << "factory: " << numClasses << " classes\n";
    juce::StringArray categories;
    for (int32 k = 0; k < numClasses; ++k)
    {
        PClassInfo classInfo {};
        ASSERT_EQ (factory->getClassInfo (k, &classInfo), kResultOk);
        EXPECT_STREQ (classInfo.name, "Nimbrel");
        categories.add (classInfo.category);
        std::cout << "class " << k << ": \"" << classInfo.category << "\" \"" << classInfo.name << "\"\n";
    }
    EXPECT_TRUE (categories.contains ("Audio Module Class"));
    EXPECT_TRUE (categories.contains ("Component Controller Class"));

    // Sub-categories, version and SDK version come from the second factory interface.
    const TUID factory2Iid = INLINE_UID (0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    IPluginFactory2* factory2 = nullptr;
    // A successful query adds a reference of its own, so factory2 is released separately from
    // factory.
    ASSERT_EQ (factory->queryInterface (factory2Iid, reinterpret_cast<void**> (&factory2)), kResultOk);
    for (int32 k = 0; k < numClasses; ++k)
    {
        PClassInfo2 classInfo {};
        ASSERT_EQ (factory2->getClassInfo2 (k, &classInfo), kResultOk);
        EXPECT_STREQ (classInfo.version, "1.0.3");
        EXPECT_STREQ (classInfo.vendor, "Orvane");
        // The compatibility class is no effect that a host would list, so its sub-categories are
        // not checked.
        if (juce::String (classInfo.category) != "Plugin Compatibility Class")
        {
            EXPECT_STREQ (classInfo.subCategories, "Fx|Reverb");
        }
        std::cout << "class " << k << ": sub-categories \"" << classInfo.subCategories << "\", version \""
                  << classInfo.version << "\", SDK \"" << classInfo.sdkVersion << "\"\n";
    }
    factory2->release();

    // Both references go back before the module exit, which in turn has to come before the
    // library's destructor unloads the code.
    factory->release();
    EXPECT_TRUE (library.exit());
}

TEST_F (HostedPlugin, ScalesTheDrySignalByInput)
{
    // The block size of 256 matches the length of the test signal, so one processBlock call
    // handles all of it.
    host::prepare (*plugin, host::makeLayout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()), 48000.0, 256);
    auto* input = host::findParameter (*plugin, "Input");
    ASSERT_NE (input, nullptr);

    // Without the reverb's paths the output is the dry path scaled by Input.
    for (const char* name : { "Send", "Return" })
    {
        auto* parameter = host::findParameter (*plugin, name);
        ASSERT_NE (parameter, nullptr);
        host::setPlainValue (*parameter, 0.0f);
    }

    juce::AudioBuffer<float> dry (2, 256);
    for (int i = 0; i < dry.getNumSamples(); ++i)
    {
        dry.setSample (0, i, std::sin (0.05f * (float) i));
        dry.setSample (1, i, 0.5f * std::cos (0.03f * (float) i));
    }

    // After a reset every smoothed parameter starts at its value.
    auto processAtInput = [&] (float percent)
    {
        host::setPlainValue (*input, percent);
        plugin->reset();
        // Works on a copy because processBlock overwrites its buffer; both runs must start from
        // the same dry signal.
        juce::AudioBuffer<float> buffer (dry);
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);
        return buffer;
    };

    const auto full = processAtInput (100.0f);
    const auto half = processAtInput (50.0f);

    // Read after the second run, so Input stands at 50 %: the normalised value is sqrt (0.5),
    // about 0.7071, and its square gives a gain of 0.5.
    const float gain = input->getValue() * input->getValue(); // the square curve on 0..100 %, as a fraction
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < half.getNumSamples(); ++i)
            ASSERT_NEAR (half.getSample (ch, i), gain * full.getSample (ch, i), 1.0e-6f) << "channel " << ch << ", sample " << i;
}
