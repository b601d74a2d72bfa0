#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A fixed impulse and setting that the Linux and the Windows module both process, so that
// their outputs can be compared sample by sample.
namespace impulse
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int numBlocks = 48;

// Prepares the hosted plug-in in stereo, sets every parameter away from its default and
// returns its output for an impulse in each channel.
juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin);

// Raw little-endian floats, channel after channel.
bool write (const juce::AudioBuffer<float>& output, const juce::File& file);
juce::AudioBuffer<float> read (const juce::File& file);
} // namespace impulse
