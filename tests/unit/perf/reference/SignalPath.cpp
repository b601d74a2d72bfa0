/*
 * Turns plain parameter values into per-sample ramps and runs the audio through send gain,
 * diffuser, reverb, pre-delay and the final mix with the dry signal. A call to process computes
 * the targets once, then cuts the block into pieces that fit the buffers allocated by prepare.
 * Smoothers, delays, diffuser and reverb keep their state from piece to piece, so prepare must run
 * first, with a positive block size.
 */
#include "SignalPath.h"

#include <algorithm>
#include <cmath>

namespace reference
{
namespace
{
enum BlockBuffer
{
    dryLeft,
    dryRight,
    wetLeft,
    wetRight,
    diffusedLeft,
    diffusedRight,
    reverbLeft,
    reverbRight,
    outLeft,
    outRight,
    // The ramps from here to returnRamp follow the parameter order, because processPiece finds
    // them as preDelayRamp + k. A new parameter needs its ramp at the same position.
    preDelayRamp,
    diffusionRamp,
    sizeRamp,
    widthRamp,
    decayRamp,
    dampingRamp,
    frequencyRamp,
    depthRamp,
    inputRamp,
    sendRamp,
    returnRamp,
    numBlockBuffers
};

struct Clamp
{
    float low, high;
};

const Clamp clamps[SignalPath::numParameters] = { { -1000.0f, 1000.0f }, { 0.0f, 100.0f }, { 0.0f, 100.0f }, { 0.0f, 180.0f },
                                                  { 0.0f, 100.0f },      { -100.0f, 100.0f }, { 0.0f, 2.5f }, { 0.0f, 100.0f },
                                                  { 0.0f, 100.0f },      { 0.0f, 100.0f },  { 0.0f, 100.0f } };

// Clamps a plain value and converts it to the unit the processing uses: seconds for index 0, Hz
// for 6 and a fraction for the others. A NaN would pass both comparisons, hence the demand for
// finite values.
float target (int index, float v)
{
    v = v > clamps[index].high ? clamps[index].high : (v < clamps[index].low ? clamps[index].low : v);
    switch (index)
    {
        case 0:
            // Values other than 0 that lie within 1 ms of it move out to 1 ms, so 0.4 becomes
            // 0.001 s, while exactly 0 stays 0.
            if (v > 0.0f && v < 1.0f)
                v = 1.0f;
            if (v < 0.0f && v > -1.0f)
                v = -1.0f;
            return v * 0.001f;
        case 3: return v / 180.0f;
        // The fourth root lifts low settings: 65 gives about 0.898 rather than 0.65.
        case 4: return std::pow (v * 0.01f, 0.25f);
        case 6: return v;
        default: return v * 0.01f;
    }
}

// A non-finite input sample enters the signal path as 0.
void copyFinite (const float* in, int n, float* out)
{
    for (int i = 0; i < n; ++i)
        out[i] = std::isfinite (in[i]) ? in[i] : 0.0f;
}
} // namespace

void SignalPath::prepare (double sampleRate, int samplesPerBlock)
{
    buffers.assign (numBlockBuffers, std::vector<float> (static_cast<size_t> (samplesPerBlock)));
    blockSize = samplesPerBlock;
    const auto fs = static_cast<float> (sampleRate);
    // This sets only the coefficient. Without a reset, the first ramps start from the smoother's
    // current value, which is 0 in a new object.
    for (auto& smoother : smoothers)
        smoother.prepare (fs);
    for (auto& delay : dryPreDelay)
        delay.prepare (fs);
    for (auto& delay : wetPreDelay)
        delay.prepare (fs);
    diffuser.prepare (fs, samplesPerBlock);
    reverb.prepare (fs, samplesPerBlock);
}

void SignalPath::reset()
{
    // After this the next process call jumps straight to its targets instead of gliding from the
    // old values.
    for (auto& smoother : smoothers)
        smoother.reset();
    for (auto& delay : dryPreDelay)
        delay.reset();
    for (auto& delay : wetPreDelay)
        delay.reset();
    diffuser.reset();
    reverb.reset();
}

void SignalPath::process (float* const* channels, int numIn, int numOut, int n, const std::array<float, numParameters>& values)
{
    if (n == 0)
        return;

    std::array<float, numParameters> targets {};
    for (int k = 0; k < numParameters; ++k)
        targets[(size_t) k] = target (k, values[(size_t) k]);

    int start = 0;
    do
    {
        // With a block size of 4096, a call with 10000 samples runs as pieces of 4096, 4096 and
        // 1808.
        const int pieceLength = std::min (blockSize, n - start);
        processPiece (channels, start, pieceLength, targets, numIn >= 2, numOut >= 2);
        start += pieceLength;
    } while (start < n);
}

void SignalPath::processPiece (float* const* channels, int start, int n, const std::array<float, numParameters>& targets,
                               bool twoInputs, bool twoOutputs)
{
    float* b[numBlockBuffers];
    for (int k = 0; k < numBlockBuffers; ++k)
        b[k] = buffers[(size_t) k].data();

    // The inputs are copied out first because the results go back into the same channel arrays.
    // One input with two outputs feeds both sides.
    copyFinite (channels[0] + start, n, b[dryLeft]);
    if (twoInputs)
        copyFinite (channels[1] + start, n, b[dryRight]);
    else if (twoOutputs)
        std::copy_n (b[dryLeft], n, b[dryRight]);

    // Each smoother runs exactly once per piece, since a second call would advance its ramp again.
    for (int k = 0; k < numParameters; ++k)
        smoothers[(size_t) k].process (targets[(size_t) k], b[preDelayRamp + k], n);

    for (int i = 0; i < n; ++i)
        b[wetLeft][i] = b[dryLeft][i] * b[sendRamp][i];
    if (twoOutputs)
        for (int i = 0; i < n; ++i)
            b[wetRight][i] = b[dryRight][i] * b[sendRamp][i];

    // The diffuser runs even when Diffusion is 0, so its lines hold current signal when the blend
    // rises. With one output the right pointers are null.
    diffuser.process (b[wetLeft], twoOutputs ? b[wetRight] : nullptr, b[sizeRamp], 0.35f, b[diffusedLeft],
                      twoOutputs ? b[diffusedRight] : nullptr, n);

    auto blendDiffused = [&] (float* wet, const float* diffused)
    {
        for (int i = 0; i < n; ++i)
            wet[i] = (1.0f - b[diffusionRamp][i]) * wet[i] + diffused[i] * b[diffusionRamp][i];
    };
    blendDiffused (b[wetLeft], b[diffusedLeft]);
    if (twoOutputs)
        blendDiffused (b[wetRight], b[diffusedRight]);

    reverb.process (b[wetLeft], twoOutputs ? b[wetRight] : nullptr, b[sizeRamp], b[widthRamp], b[decayRamp],
                    b[frequencyRamp], b[depthRamp], b[dampingRamp], b[reverbLeft], twoOutputs ? b[reverbRight] : nullptr, n);

    // CrossfadeDelay treats a negative delay as 0, so a positive pre-delay holds back the reverb
    // here and a negative one holds back the dry signal below. At -500 ms the reverb is undelayed
    // and the dry signal waits 0.5 s.
    wetPreDelay[0].process (b[reverbLeft], b[preDelayRamp], b[reverbLeft], n);
    if (twoOutputs)
        wetPreDelay[1].process (b[reverbRight], b[preDelayRamp], b[reverbRight], n);
    // The ramp is negated in place, so this must stay after the wet delays and before the dry
    // ones.
    for (int i = 0; i < n; ++i)
        b[preDelayRamp][i] = -b[preDelayRamp][i];
    dryPreDelay[0].process (b[dryLeft], b[preDelayRamp], b[dryLeft], n);
    if (twoOutputs)
        dryPreDelay[1].process (b[dryRight], b[preDelayRamp], b[dryRight], n);

    auto mix = [&] (float* out, const float* reverbSignal, const float* dry)
    {
        for (int i = 0; i < n; ++i)
            out[i] = b[returnRamp][i] * reverbSignal[i] + b[inputRamp][i] * dry[i];
    };
    mix (b[outLeft], b[reverbLeft], b[dryLeft]);
    std::copy_n (b[outLeft], n, channels[0] + start);
    if (twoOutputs)
    {
        mix (b[outRight], b[reverbRight], b[dryRight]);
        std::copy_n (b[outRight], n, channels[1] + start);
    }
}
} // namespace reference
