/*
 * Drives a hosted plug-in with a fixed two-channel impulse and keeps the result as a bare float
 * file. render sets the parameters, resets the plug-in and then feeds it the blocks in order,
 * joining their outputs into one buffer. write and read share a layout without a header, so the
 * block size and block count are all that describes the file. The program that writes it and the
 * test that reads it must therefore be built with the same constants.
 */
#include "ImpulseRender.h"

#include "../host/HostFixture.h"

namespace impulse
{
namespace
{
struct Setting
{
    const char* name;
    float plainValue;
};

const Setting settings[] = {
    { "Pre Delay", 20.0f }, { "Diffusion", 70.0f }, { "Size", 60.0f }, { "Width", 90.0f },
    { "Decay", 80.0f },     { "Damping", -30.0f },  { "Frequency", 0.5f }, { "Depth", 40.0f },
    { "Input", 80.0f },     { "Send", 90.0f },      { "Return", 60.0f },
};
} // namespace

juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin)
{
    host::prepare (plugin, host::makeLayout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()), sampleRate, blockSize);
    for (const auto& setting : settings)
        if (auto* parameter = host::findParameter (plugin, setting.name))
            host::setPlainValue (*parameter, setting.plainValue);
    // The ramps start at the settings, so that the impulse meets them rather than their approach.
    plugin.reset();

    // 48 blocks of 256 samples make 12288 samples per channel, or 0.256 s at 48 kHz.
    juce::AudioBuffer<float> output (2, blockSize * numBlocks);
    output.clear();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (int b = 0; b < numBlocks; ++b)
    {
        // The plug-in processes in place, so the block still holds the last output and would be
        // fed back in without this.
        block.clear();
        if (b == 0)
        {
            // The channels differ in time, sign and level, so swapped channels change the result.
            block.setSample (0, 0, 1.0f);
            block.setSample (1, 37, -0.5f);
        }
        plugin.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, b * blockSize, block, ch, 0, blockSize);
    }
    return output;
}

bool write (const juce::AudioBuffer<float>& output, const juce::File& file)
{
    // A JUCE file stream opens an existing file at its end, so an old file would be appended to.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (stream.failedToOpen())
        return false;
    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        for (int i = 0; i < output.getNumSamples(); ++i)
            if (! stream.writeFloat (output.getSample (ch, i)))
                return false;
    return true;
}

juce::AudioBuffer<float> read (const juce::File& file)
{
    juce::FileInputStream stream (file);
    const int numSamples = blockSize * numBlocks;
    // Two channels of 12288 four-byte floats are 98304 bytes. A missing file or another length
    // gives an empty buffer, which callers detect by its zero samples.
    if (! stream.openedOk() || stream.getTotalLength() != (juce::int64) (2 * numSamples * sizeof (float)))
        return {};

    juce::AudioBuffer<float> output (2, numSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            output.setSample (ch, i, stream.readFloat());
    return output;
}
} // namespace impulse
