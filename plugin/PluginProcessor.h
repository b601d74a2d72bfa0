#pragma once

#include "dsp/AllpassDiffuser.h"
#include "dsp/CrossfadeDelay.h"
#include "dsp/ParameterSmoother.h"
#include "dsp/ReverbEngine.h"
#include "presets/OrvaneSettings.h"
#include "presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The plug-in's audio processor: buses, parameters, and the owner of everything else.
class OrvaneTemplateAudioProcessor : public juce::AudioProcessor
{
public:
    OrvaneTemplateAudioProcessor();
    ~OrvaneTemplateAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    void reset() override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    static constexpr int numParameters = 11;

    // Members in construction order; later members are added in their places below.
    juce::AudioProcessorValueTreeState parameters;
    orvane::PresetManager presetManager;
    OrvaneSettings settings;

private:
    static constexpr int numBlockBuffers = 21;

    std::array<float*, numBlockBuffers> blockBuffers {};
    std::array<ParameterSmoother, numParameters> smoothers;
    std::array<CrossfadeDelay, 2> dryPreDelay;
    std::array<CrossfadeDelay, 2> wetPreDelay;
    AllpassDiffuser diffuser;
    ReverbEngine reverb;
    // The block size that every buffer holds; 0 while any of the signal path's memory is missing.
    int preparedBlockSize = 0;
    // The parameters' plain values in table order, found by prepareToPlay.
    std::array<std::atomic<float>*, numParameters> rawParameterValues {};

    void addParameters();

    void releaseBlockBuffers();
    bool signalObjectsHaveMemory() const;
    void processPiece (juce::AudioBuffer<float>& buffer, int start, int n, const std::array<float, numParameters>& targets,
                       bool twoInputs, bool twoOutputs);

    friend struct SignalPathProbe; // lets the unit tests look at the signal objects

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneTemplateAudioProcessor)
};
