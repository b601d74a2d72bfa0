/*
 * Sets up the processor's buses and its eleven parameters, and answers the host's questions about
 * layout, tail, MIDI and programs. The constructor adds one parameter per table row and then gives
 * the parameter store its state tree. The order of the rows fixes the order of the parameters,
 * which other members index by number.
 */
#include "PluginProcessor.h"

#include "ParameterFactory.h"
#include "PluginConstants.h"

// The preset manager receives a reference to the parameter store, so the store is declared and
// built before it. The store gets no undo manager.
OrvaneTemplateAudioProcessor::OrvaneTemplateAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr),
      presetManager (parameters)
{
    addParameters();
    // Assigning the tree connects the parameters that the store already knows, so it has to come
    // after addParameters.
    parameters.state = juce::ValueTree ("Parameters");
}

OrvaneTemplateAudioProcessor::~OrvaneTemplateAudioProcessor()
{
    // The buffers are held as raw pointers, which the array does not free by itself.
    releaseBlockBuffers();
}

void OrvaneTemplateAudioProcessor::addParameters()
{
    using namespace PluginConstants;

    struct Row
    {
        // A reference is enough because the ID strings are namespace constants that outlive the
        // table.
        const juce::String& id;
        const char* name;
        ParameterRange range;
        float defaultValue;
        ValueFormat format;
        RangeCurve curve;
    };

    // The size ties the table to numParameters: an extra row does not compile, and neither does a
    // missing one, as its id reference would be left unbound. Each default is a plain value within
    // its row's range.
    const Row table[numParameters] = {
        { preDelayId,  "Pre Delay", { -1000.0f, 1000.0f }, 100.0f, ValueFormat::SignedMilliseconds, RangeCurve::BipolarSquare },
        { diffusionId, "Diffusion", { 0.0f, 100.0f },      50.0f,  ValueFormat::Percent,            RangeCurve::Linear },
        { sizeId,      "Size",      { 0.0f, 100.0f },      50.0f,  ValueFormat::Percent,            RangeCurve::Linear },
        { widthId,     "Width",     { 0.0f, 180.0f },      180.0f, ValueFormat::Degrees,            RangeCurve::Cube },
        { decayId,     "Decay",     { 0.0f, 100.0f },      65.0f,  ValueFormat::Percent,            RangeCurve::Linear },
        { dampingId,   "Damping",   { -100.0f, 100.0f },   0.0f,   ValueFormat::SignedPercent,      RangeCurve::Linear },
        { frequencyId, "Frequency", { 0.05f, 5.0f },       1.0f,   ValueFormat::Frequency,          RangeCurve::Cube },
        { depthId,     "Depth",     { 0.0f, 100.0f },      25.0f,  ValueFormat::Percent,            RangeCurve::Linear },
        { inputId,     "Input",     { 0.0f, 100.0f },      100.0f, ValueFormat::Percent,            RangeCurve::Square },
        { sendId,      "Send",      { 0.0f, 100.0f },      100.0f, ValueFormat::Percent,            RangeCurve::Square },
        { returnId,    "Return",    { 0.0f, 100.0f },      35.0f,  ValueFormat::Percent,            RangeCurve::Square },
    };

    // The store takes over each new parameter, in row order.
    for (const auto& row : table)
        parameters.createAndAddParameter (makeFloatParameter (row.id, row.name, row.range, row.defaultValue, row.format, row.curve));
}

const juce::String OrvaneTemplateAudioProcessor::getName() const
{
    return PluginConstants::productName;
}

// A fixed five minutes, whatever the current settings are.
double OrvaneTemplateAudioProcessor::getTailLengthSeconds() const { return 300.0; }
bool OrvaneTemplateAudioProcessor::acceptsMidi() const { return false; }
bool OrvaneTemplateAudioProcessor::producesMidi() const { return false; }
bool OrvaneTemplateAudioProcessor::isMidiEffect() const { return false; }

// One unnamed program is reported, and requests to select or rename it do nothing.
int OrvaneTemplateAudioProcessor::getNumPrograms() { return 1; }
int OrvaneTemplateAudioProcessor::getCurrentProgram() { return 0; }
void OrvaneTemplateAudioProcessor::setCurrentProgram (int) {}
const juce::String OrvaneTemplateAudioProcessor::getProgramName (int) { return {}; }
void OrvaneTemplateAudioProcessor::changeProgramName (int, const juce::String&) {}

bool OrvaneTemplateAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    // Stereo into mono is refused, and so is a disabled main bus, because an empty channel set
    // equals neither mono nor stereo.
    return (in == mono && out == mono)
        || (in == mono && out == stereo)
        || (in == stereo && out == stereo);
}

// The framework's plug-in wrapper calls this to make an instance, and the caller owns it.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrvaneTemplateAudioProcessor();
}
