#include "CrossfadeDelay.h"

#include "Kernels.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr float crossfadeRate = 15.0f;
constexpr float cycle = 3.0f;
constexpr float interpolationOffset = 0.1f;
constexpr float resetPhases[CrossfadeDelay::numTaps] = { 2.0f, 1.0f, 0.0f };
} // namespace

CrossfadeDelay::~CrossfadeDelay()
{
    std::free (data);
    data = nullptr;
    length = 0;
}

void CrossfadeDelay::prepare (float newSampleRate)
{
    sampleRate = newSampleRate;
    crossfadeIncrement = crossfadeRate / sampleRate;
    maxSamples = static_cast<std::int32_t> (sampleRate * maxSeconds);
    length = maxSamples;
    std::free (data);
    data = static_cast<float*> (std::malloc (static_cast<std::size_t> (length) * sizeof (float)));
    if (data == nullptr)
        length = 0;
    reset();
}

void CrossfadeDelay::reset()
{
    std::copy_n (resetPhases, numTaps, tapPhase);
    std::fill_n (tapDelay, numTaps, 0.0f);
    std::fill_n (tapState, numTaps, 0.0f);
    firstSample = true;
    writeIndex = 0;
    if (data != nullptr)
        std::fill_n (data, length, 0.0f);
}

void CrossfadeDelay::updateTapRead (int k)
{
    float c = sampleRate * tapDelay[k];
    if (c < 0.0f)
        c = 0.0f;
    else
        c = std::min (c, static_cast<float> (maxSamples));

    // The read position writeIndex - c, formed from the whole and fractional
    // parts of c separately: in one float subtraction a large writeIndex would
    // round away the fraction and make the heard delay jump.
    const std::int32_t whole = static_cast<std::int32_t> (c);
    const float fraction = c - static_cast<float> (whole);
    tapReadOffset[k] = whole;
    float positionFraction = 0.0f;
    if (fraction > 0.0f)
    {
        tapReadOffset[k] += 1;
        positionFraction = 1.0f - fraction;
    }

    const float h = positionFraction + interpolationOffset;
    tapCoefficient[k] = (1.0f - h) / (1.0f + h);
}

void CrossfadeDelay::latchTap (int k, float delaySeconds)
{
    tapDelay[k] = delaySeconds;
    updateTapRead (k);
}

namespace
{
// Delays whose taps are in the same phases share the phases' advance, the
// weights and the moments of latching; each keeps its own memory and taps.
//
// Work goes in chunks. The phases come first and give every sample's weights
// and latches. Then, between latches, segments run sample by sample, each
// delay writing its input and its taps' allpasses reading consecutive slots,
// all side by side; a segment is taken so that no read wraps around the buffer
// or reaches a slot the segment has yet to write. Samples where that cannot be
// arranged go one at a time. Last, the weighted taps are summed per sample.
template <int count>
void processInStep (CrossfadeDelay* const* delays, const float* const* in, const float* delaySeconds, const bool* negated,
                    float* const* out, int n)
{
    constexpr int numTaps = CrossfadeDelay::numTaps;
    constexpr int chunk = 64;
    constexpr unsigned char allTaps = (1u << numTaps) - 1;

    // Everything the loops carry lives in local arrays, which no store into
    // the delay memory can alias, so that it stays in registers.
    float* memory[count];
    std::int32_t slots[count], w[count];
    float state[count][numTaps], coefficient[count][numTaps];
    std::int32_t readOffset[count][numTaps];

    auto takeTap = [&] (int c, int k)
    {
        coefficient[c][k] = delays[c]->tapCoefficient[k];
        readOffset[c][k] = delays[c]->tapReadOffset[k];
    };
    auto latch = [&] (int c, int k, float delay)
    {
        delays[c]->latchTap (k, negated[c] ? -delay : delay);
        takeTap (c, k);
    };

    for (int c = 0; c < count; ++c)
    {
        memory[c] = delays[c]->data;
        slots[c] = delays[c]->length;
        w[c] = delays[c]->writeIndex;
        for (int k = 0; k < numTaps; ++k)
        {
            state[c][k] = delays[c]->tapState[k];
            // Whatever set tapDelay last, the read follows from it as it stands.
            delays[c]->latchTap (k, delays[c]->tapDelay[k]);
            takeTap (c, k);
        }
    }

    float phase[numTaps];
    std::copy_n (delays[0]->tapPhase, numTaps, phase);
    const float increment = delays[0]->crossfadeIncrement;
    bool firstSample = delays[0]->firstSample;

    const auto weigh = kernels().weighTaps;
    float weight[numTaps][chunk];
    unsigned char latches[chunk];
    float taps[count][numTaps][chunk];

    // One sample of every delay as the plain loop has it: write, then read.
    auto stepOne = [&] (int i, int r)
    {
        for (int c = 0; c < count; ++c)
        {
            memory[c][w[c]] = in[c][i];
            for (int k = 0; k < numTaps; ++k)
            {
                std::int32_t j = w[c] - readOffset[c][k];
                if (j < 0)
                    j += slots[c];
                const float older = memory[c][j == 0 ? slots[c] - 1 : j - 1];
                state[c][k] = (memory[c][j] - state[c][k]) * coefficient[c][k] + older;
                taps[c][k][r] = state[c][k];
            }
            w[c] += 1;
            if (w[c] == slots[c])
                w[c] = 0;
        }
    };

    // How many samples from here can run as a segment, at most limit.
    auto segmentLength = [&] (int limit)
    {
        int length = limit;
        for (int c = 0; c < count; ++c)
        {
            length = std::min (length, slots[c] - w[c]);
            for (int k = 0; k < numTaps; ++k)
            {
                const std::int32_t offset = readOffset[c][k];
                if (offset < w[c])
                    length = std::min (length, slots[c] - w[c]);
                else if (offset >= w[c] + length && offset <= slots[c] - length - 1)
                    continue;
                else
                    return 0;
            }
        }
        return length;
    };

    auto runSegment = [&] (int i, int r, int length)
    {
        const float* u[count][numTaps];
        float* written[count];
        const float* input[count];
        for (int c = 0; c < count; ++c)
        {
            written[c] = memory[c] + w[c];
            input[c] = in[c] + i;
            for (int k = 0; k < numTaps; ++k)
            {
                std::int32_t j = w[c] - readOffset[c][k];
                if (j < 0)
                    j += slots[c];
                u[c][k] = memory[c] + j;
            }
        }
        for (int s = 0; s < length; ++s)
            for (int c = 0; c < count; ++c)
            {
                written[c][s] = input[c][s];
#pragma GCC unroll 3
                for (int k = 0; k < numTaps; ++k)
                {
                    state[c][k] = (u[c][k][s] - state[c][k]) * coefficient[c][k] + u[c][k][s - 1];
                    taps[c][k][r + s] = state[c][k];
                }
            }
        for (int c = 0; c < count; ++c)
        {
            w[c] += length;
            if (w[c] == slots[c])
                w[c] = 0;
        }
    };

    if (firstSample && n > 0)
    {
        for (int c = 0; c < count; ++c)
            for (int k = 0; k < numTaps; ++k)
                latch (c, k, delaySeconds[0]);
        firstSample = false;
    }

    for (int base = 0; base < n; base += chunk)
    {
        const int length = std::min (chunk, n - base);

        // The phases one sample after another; the weights from them, lane by lane.
        for (int r = 0; r < length; ++r)
        {
            latches[r] = 0;
            for (int k = 0; k < numTaps; ++k)
            {
                weight[k][r] = phase[k];
                // A tap latches a new delay only as it enters its silent third.
                phase[k] = phase[k] + increment;
                if (phase[k] >= cycle)
                {
                    phase[k] -= cycle;
                    latches[r] = static_cast<unsigned char> (latches[r] | (1u << k));
                }
            }
        }
        for (int k = 0; k < numTaps; ++k)
            weigh (weight[k], weight[k], length);

        for (int r = 0; r < length;)
        {
            int end = r;
            while (end < length && latches[end] == 0)
                ++end;
            // The segment takes the latching sample too; the latch follows its reads.
            const int limit = std::min (length, end + 1) - r;
            const int segment = segmentLength (limit);
            if (segment > 0)
                runSegment (base + r, r, segment);
            else
                stepOne (base + r, r);
            r += segment > 0 ? segment : 1;

            if (latches[r - 1] != 0)
                for (int c = 0; c < count; ++c)
                    for (int k = 0; k < numTaps; ++k)
                        if ((latches[r - 1] & allTaps & (1u << k)) != 0)
                            latch (c, k, delaySeconds[base + r - 1]);
        }

        for (int c = 0; c < count; ++c)
            for (int r = 0; r < length; ++r)
            {
                float acc = 0.0f;
                for (int k = 0; k < numTaps; ++k)
                    acc += taps[c][k][r] * weight[k][r];
                out[c][base + r] = acc;
            }
    }

    for (int c = 0; c < count; ++c)
    {
        std::copy_n (state[c], numTaps, delays[c]->tapState);
        std::copy_n (phase, numTaps, delays[c]->tapPhase);
        delays[c]->writeIndex = w[c];
        delays[c]->firstSample = firstSample;
    }
}

bool sameBits (const void* a, const void* b, std::size_t size)
{
    return std::memcmp (a, b, size) == 0;
}
} // namespace

void CrossfadeDelay::process (const float* in, const float* delaySeconds, float* out, int n)
{
    if (length == 0 || data == nullptr)
        return;

    CrossfadeDelay* const self[] = { this };
    const bool negated[] = { false };
    processInStep<1> (self, &in, delaySeconds, negated, &out, n);
}

void CrossfadeDelay::processTogether (CrossfadeDelay* const* delays, const float* const* in, const float* delaySeconds,
                                      const bool* negated, float* const* out, int count, int n)
{
    bool inStep = count >= 1 && count <= 4;
    for (int c = 0; c < count && inStep; ++c)
    {
        const CrossfadeDelay& d = *delays[c];
        inStep = d.isPrepared() && d.length != 0 && d.firstSample == delays[0]->firstSample
                 && sameBits (d.tapPhase, delays[0]->tapPhase, sizeof (d.tapPhase))
                 && sameBits (&d.crossfadeIncrement, &delays[0]->crossfadeIncrement, sizeof (float));
    }

    switch (inStep ? count : 0)
    {
        case 2: processInStep<2> (delays, in, delaySeconds, negated, out, n); return;
        case 3: processInStep<3> (delays, in, delaySeconds, negated, out, n); return;
        case 4: processInStep<4> (delays, in, delaySeconds, negated, out, n); return;
        default: break;
    }

    for (int c = 0; c < count; ++c)
        if (delays[c]->isPrepared() && delays[c]->length != 0)
            processInStep<1> (delays + c, in + c, delaySeconds, negated + c, out + c, n);
}
