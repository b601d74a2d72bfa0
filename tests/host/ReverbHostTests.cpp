/*
 * Sends one impulse through the hosted reverb and judges the recorded left channel by its energy
 * in time windows or by exact silence. The settings of a test mute the paths it is not about:
 * Input at 0 removes the dry signal, Send or Return at 0 the reverb. Parameters that a test does
 * not name keep their defaults.
 */
#include "HostFixture.h"

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// Sets the named parameters, resets so that every ramp starts at its value, and
// returns the left channel of the response to an impulse followed by silence.
std::vector<float> impulseResponse (juce::AudioPluginInstance& plugin, std::initializer_list<std::pair<const char*, float>> settings,
                                    int numBlocks)
{
    host::prepare (plugin, host::makeLayout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()), rate, blockSize);
    for (const auto& [name, value] : settings)
        if (auto* parameter = host::findParameter (plugin, name))
            host::setPlainValue (*parameter, value);
    plugin.reset();

    std::vector<float> response;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < numBlocks; ++block)
    {
        // processBlock works in place, so without this the last output would be fed back in as the
        // next input.
        buffer.clear();
        if (block == 0)
        {
            buffer.setSample (0, 0, 1.0f);
            buffer.setSample (1, 0, 1.0f);
        }
        plugin.processBlock (buffer, midi);
        response.insert (response.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }
    return response;
}

// Sums the squares over a half-open window: 0.5 to 1.0 s covers samples 24000 to 47999. A window
// that runs past the end is cut there.
double energy (const std::vector<float>& x, double fromSeconds, double toSeconds)
{
    double sum = 0.0;
    for (auto i = static_cast<size_t> (fromSeconds * rate); i < static_cast<size_t> (toSeconds * rate) && i < x.size(); ++i)
        sum += static_cast<double> (x[i]) * x[i];
    return sum;
}

// Compares with exact zero, so even a very faint tail counts as sound. A start beyond the end
// gives true.
bool silentFrom (const std::vector<float>& x, double fromSeconds)
{
    for (auto i = static_cast<size_t> (fromSeconds * rate); i < x.size(); ++i)
        if (x[i] != 0.0f)
            return false;
    return true;
}
} // namespace

TEST_F (HostedPlugin, ImpulseTailDecaysBelowFullDecay)
{
    // 500 blocks of 512 are 256000 samples, about 5.33 s, which leaves room for the late window
    // ending at 5.0 s.
    const auto response = impulseResponse (*plugin, { { "Decay", 65.0f }, { "Input", 0.0f } }, 500);

    const double early = energy (response, 0.5, 1.0);
    const double late = energy (response, 4.5, 5.0);
    EXPECT_GT (early, 1e-4);
    // The tail has to be still sounding here, otherwise the ratio below would also hold for a
    // reverb that had simply stopped.
    EXPECT_GT (late, 0.0);
    EXPECT_LT (late, 0.1 * early);
}

TEST_F (HostedPlugin, SendZeroLeavesTheReverbPathSilent)
{
    // Input must be 0 as well, since its default of 100 % would let the dry impulse through.
    const auto response = impulseResponse (*plugin, { { "Send", 0.0f }, { "Input", 0.0f } }, 100);
    EXPECT_TRUE (silentFrom (response, 0.0));
}

TEST_F (HostedPlugin, ReturnZeroLeavesTheDrySignalAlone)
{
    const auto response = impulseResponse (*plugin, { { "Return", 0.0f } }, 100);

    // The dry path only interpolates, with unit gain: the impulse, and after it nothing.
    double sum = 0.0;
    // Interpolation may spread the impulse over neighbouring samples, but with unit gain their sum
    // stays 1. The first 480 samples are 10 ms, and Input is at its default of 100 %.
    for (size_t i = 0; i < 480; ++i)
        sum += response[i];
    EXPECT_NEAR (sum, 1.0, 1e-3);
    // 0.05 s is sample 2400 of the 51200 recorded.
    EXPECT_TRUE (silentFrom (response, 0.05));
}
