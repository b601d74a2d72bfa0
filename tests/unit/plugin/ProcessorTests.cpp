/*
 * These tests pin down what a host sees of the processor: its parameters, its bus layouts, its
 * fixed answers and its single program. Each Processor test builds a processor of its own, so
 * nothing carries over between them. The parameter test walks a table of expected rows and
 * compares row k with the processor's parameter k, using the factory's own curve and text
 * functions to compute the expected results. The layout test passes small input and output pairs
 * through a helper to the framework's layout check. The path test needs no processor and expects a
 * different root folder on Windows.
 */
#include "plugin/ParameterFactory.h"
#include "plugin/PluginConstants.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct ParameterRow
{
    // A reference, so a row refers to the string it was given and holds no copy of its own.
    const juce::String& id;
    const char* name;
    // Plain units as the user reads them, not the normalised 0 to 1 scale: Pre Delay runs from
    // -1000 to 1000 with 100 as its default.
    float minimum, maximum, defaultValue;
    RangeCurve curve;
    ValueFormat format;
};

// The order of the rows is part of the expectation, because the parameter test matches them by
// position. A new or moved parameter needs its row in the same place, and the count of eleven
// there has to follow.
const ParameterRow parameterTable[] = {
    { PluginConstants::preDelayId, "Pre Delay", -1000.0f, 1000.0f, 100.0f, RangeCurve::BipolarSquare, ValueFormat::SignedMilliseconds },
    { PluginConstants::diffusionId, "Diffusion", 0.0f, 100.0f, 50.0f, RangeCurve::Linear, ValueFormat::Percent },
    { PluginConstants::sizeId, "Size", 0.0f, 100.0f, 50.0f, RangeCurve::Linear, ValueFormat::Percent },
    { PluginConstants::widthId, "Width", 0.0f, 180.0f, 180.0f, RangeCurve::Cube, ValueFormat::Degrees },
    { PluginConstants::decayId, "Decay", 0.0f, 100.0f, 65.0f, RangeCurve::Linear, ValueFormat::Percent },
    { PluginConstants::dampingId, "Damping", -100.0f, 100.0f, 0.0f, RangeCurve::Linear, ValueFormat::SignedPercent },
    { PluginConstants::frequencyId, "Frequency", 0.05f, 5.0f, 1.0f, RangeCurve::Cube, ValueFormat::Frequency },
    { PluginConstants::depthId, "Depth", 0.0f, 100.0f, 25.0f, RangeCurve::Linear, ValueFormat::Percent },
    { PluginConstants::inputId, "Input", 0.0f, 100.0f, 100.0f, RangeCurve::Square, ValueFormat::Percent },
    { PluginConstants::sendId, "Send", 0.0f, 100.0f, 100.0f, RangeCurve::Square, ValueFormat::Percent },
    { PluginConstants::returnId, "Return", 0.0f, 100.0f, 35.0f, RangeCurve::Square, ValueFormat::Percent },
};

// Builds a layout with exactly one bus each way. A disabled set is still added as a bus, which is
// how the cases below express a missing side.
juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}
} // namespace

TEST (PluginConstants, ComposeThePresetPathsWithForwardSlashes)
{
    EXPECT_TRUE (PluginConstants::presetFolder.endsWith ("/Orvane/Nimbrel/Presets"));
    EXPECT_EQ (PluginConstants::defaultPresetFile, PluginConstants::presetFolder + "/Factory/Default.ovp");
    EXPECT_FALSE (PluginConstants::defaultPresetFile.containsChar ('\\'));
#ifdef _WIN32
    EXPECT_EQ (PluginConstants::defaultPresetFile, "C:/Program Files/Common Files/Orvane/Nimbrel/Presets/Factory/Default.ovp");
#else
    EXPECT_EQ (PluginConstants::defaultPresetFile, "/usr/share/Orvane/Nimbrel/Presets/Factory/Default.ovp");
#endif
}

TEST (Processor, CreatesTheElevenParametersOfTheTableInOrder)
{
    OrvaneTemplateAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // Must stop the test on a mismatch, since the loop indexes both lists up to 10.
    ASSERT_EQ (parameters.size(), 11);

    for (int k = 0; k < 11; ++k)
    {
        const auto& row = parameterTable[k];
        SCOPED_TRACE (row.id);
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (parameters[k]);
        // The cast gives null for another parameter type, and the lines below dereference the
        // result.
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), row.id);
        EXPECT_EQ (parameter->getName (100), row.name);
        EXPECT_EQ (parameter->range.start, row.minimum);
        EXPECT_EQ (parameter->range.end, row.maximum);
        // The framework reports the default on the normalised scale, so the row's plain default
        // goes through the row's curve first.
        EXPECT_EQ (parameters[k]->getDefaultValue(), makeToNormalisedFunction (row.curve) (row.minimum, row.maximum, row.defaultValue));
        // The plain value has been converted to the normalised scale and back, which can cost a
        // rounding step, hence the tolerance.
        EXPECT_NEAR (parameter->get(), row.defaultValue, 1.0e-4f);
        // Formats the value the parameter really holds, not the row's default, so that rounding
        // cannot make the texts differ.
        EXPECT_EQ (parameter->getCurrentValueAsText(), makeValueFormatter (row.format) (parameter->get(), 100));

        // The curve is the one the table names: a probe halfway along the normalised scale.
        EXPECT_EQ (parameter->convertFrom0to1 (0.3f), makeFromNormalisedFunction (row.curve) (row.minimum, row.maximum, 0.3f));
        // Compares pointers: looking up the id in the state must give the very object the host
        // gets by index.
        EXPECT_EQ (processor.parameters.getParameter (row.id), parameter);
    }

    EXPECT_EQ (processor.parameters.state.getType().toString(), "Parameters");
}

TEST (Processor, AcceptsExactlyTheThreeLayouts)
{
    OrvaneTemplateAudioProcessor processor;
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    // Accepted are mono to mono, mono to stereo and stereo to stereo. The others cover narrowing,
    // a missing side, and channel sets wider than stereo on both sides or on the output alone.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::mono(), Set::disabled(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::stereo(), Set::createLCR(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " to " << c.out.getDescription();
}

TEST (Processor, AnswersTheFrameworksQuestions)
{
    OrvaneTemplateAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Nimbrel");
    EXPECT_EQ (processor.getTailLengthSeconds(), 300.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    // No layout has been set here, so stereo in and out is what a new processor starts with.
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (Processor, HasOneNamelessProgram)
{
    OrvaneTemplateAudioProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 1);
    // Out of range with a single program; the index has to stay at 0.
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    processor.changeProgramName (0, "Hall");
    // Index 0 was just renamed, while 1 and -1 lie outside the list; all three must give an empty
    // name.
    for (int index : { 0, 1, -1 })
        EXPECT_EQ (processor.getProgramName (index), "");
}

TEST (Processor, IsDestroyedSafelyWithoutEverBeingPrepared)
{
    auto processor = std::make_unique<OrvaneTemplateAudioProcessor>();
    // This is the pointer's reset, which runs the destructor, not the processor's method of the
    // same name. The test has no other check: it fails only if destruction brings the program
    // down.
    processor.reset();
    SUCCEED();
}
