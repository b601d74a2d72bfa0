/*
 * Keeps circular delay memory, reads it at fractional delays with a cubic, and builds a plain
 * delay line and a diffuser stage on it. Each sample is written, read back and only then stepped
 * past, because the read measures from the slot just written. Block processing hands the stage
 * state to the selected kernel; where the kernel stops early, one chunk goes through the sample
 * loop and the kernel takes over again. The state is copied across at each of these changes of
 * hands.
 */
#include "DelayLines.h"

#include "Kernels.h"

#include <algorithm>
#include <cstdlib>

CircularLine::~CircularLine()
{
    std::free (memory);
    memory = nullptr;
    data = nullptr;
    length = 0;
}

// At 48 kHz a line of 0.5 s with two extra slots has 24002 of them. If the memory can't be
// obtained, data stays null while length keeps its value, so callers test data and not length.
void CircularLine::allocate (float newSampleRate, std::int32_t extraSlots, std::int32_t offsetSlots)
{
    std::free (memory);
    memory = nullptr;
    data = nullptr;
    sampleRate = newSampleRate;
    maxSamples = static_cast<std::int32_t> (sampleRate * maxSeconds);
    length = maxSamples + extraSlots;
    memory = static_cast<float*> (std::calloc (static_cast<std::size_t> (length + offsetSlots), sizeof (float)));
    if (memory != nullptr)
        data = memory + offsetSlots;
    writeIndex = 0;
}

void CircularLine::clear()
{
    writeIndex = 0;
    if (data != nullptr)
        std::fill (data, data + length, 0.0f);
}

// Has to run between the write and advanceWriteIndex, with data not null. The delay is clamped to
// the range 0 to maxSamples, so p needs at most one wrap.
float CircularLine::readCubic (float delaySeconds) const
{
    float d = sampleRate * delaySeconds;
    if (d < 0.0f)
        d = 0.0f;
    else
        d = std::min (d, static_cast<float> (maxSamples));

    float p = static_cast<float> (writeIndex) - d;
    if (p < 0.0f)
        p += static_cast<float> (length);

    // p is not negative here, so the cast rounds down. With length 24002, writeIndex 10 and d
    // 10.5, p is -0.5 and wraps to 24001.5: i is 24001, f is 0.5, and a, b, c and e come from
    // slots 24000, 24001, 0 and 1.
    const std::int32_t i = static_cast<std::int32_t> (p);
    const float f = p - static_cast<float> (i);

    // p may round up to length itself, so the centre index wraps too.
    auto wrapped = [this] (std::int32_t index) { return index >= length ? index - length : index; };
    const float a = data[i - 1 == -1 ? length - 1 : i - 1];
    const float b = data[wrapped (i)];
    const float c = data[wrapped (i + 1)];
    const float e = data[wrapped (i + 2)];

    // f runs from the older sample b towards the newer c: 0 gives b, and 0.5 gives (9 * (b + c) -
    // a - e) / 16.
    return b + f * (0.5f * (c - a) + f * ((a - 2.5f * b + 2.0f * c - 0.5f * e) + f * (0.5f * (e - a) + 1.5f * (b - c))));
}

void DelayBuffer::prepare (float newSampleRate, std::int32_t offsetSlots)
{
    allocate (newSampleRate, 0, offsetSlots);
}

void DelayBuffer::reset()
{
    clear();
}

// Writing first makes a delay of 0 return the input itself. Without memory the result is silence.
float DelayBuffer::processSample (float input, float delaySeconds)
{
    if (data == nullptr)
        return 0.0f;

    data[writeIndex] = input;
    const float y = readCubic (delaySeconds);
    advanceWriteIndex();
    return y;
}

void ModulatedAllpass::prepare (float newSampleRate, std::int32_t offsetSlots)
{
    allocate (newSampleRate, 2, offsetSlots);
    lastOut = 0.0f;
}

void ModulatedAllpass::reset()
{
    clear();
    lastOut = 0.0f;
}

void ModulatedAllpass::processSamples (const float* in, const float* delaySeconds, float g, float* out, int begin, int end)
{
    for (int k = begin; k < end; ++k)
    {
        const float w = in[k] - g * lastOut;
        data[writeIndex] = w;
        const float y = readCubic (delaySeconds[k]);
        lastOut = y;
        advanceWriteIndex();
        out[k] = g * w + y;
    }
}

void ModulatedAllpass::process (const float* in, const float* delaySeconds, float g, float* out, int n)
{
    if (data == nullptr)
        return;
    ModulatedAllpass* const stage[] = { this };
    processEach (stage, &in, delaySeconds, g, &out, 1, n);
}

void ModulatedAllpass::processEach (ModulatedAllpass* const* stages, const float* const* in, const float* delaySeconds,
                                    float g, float* const* out, int count, int n)
{
    const KernelTable& kernel = kernels();
    AllpassRun runs[2];
    for (int c = 0; c < count; ++c)
    {
        ModulatedAllpass& s = *stages[c];
        runs[c] = { s.data, s.length, s.maxSamples, s.sampleRate, s.writeIndex, s.lastOut, in[c], delaySeconds, g, out[c], false };
    }

    for (int k = 0; k < n;)
    {
        k = kernel.runAllpass (runs[0], k, n);
        if (k == n)
            break;

        // A delay too short to read ahead of the writes: one chunk sample by sample.
        const int end = std::min (n, k + kernel.width);
        // processSamples works on the stage's members and the kernel on runs, so position and
        // lastOut are copied over before and back after; otherwise the kernel would resume from
        // stale values.
        for (int c = 0; c < count; ++c)
        {
            ModulatedAllpass& s = *stages[c];
            s.writeIndex = runs[c].writeIndex;
            s.lastOut = runs[c].lastOut;
            s.processSamples (in[c], delaySeconds, g, out[c], k, end);
            runs[c].writeIndex = s.writeIndex;
            runs[c].lastOut = s.lastOut;
        }
        k = end;
    }

    for (int c = 0; c < count; ++c)
    {
        stages[c]->writeIndex = runs[c].writeIndex;
        stages[c]->lastOut = runs[c].lastOut;
    }
}

void ModulatedAllpass::processChains (ModulatedAllpass* const* chains, int numChains, int numStages, const float* const* in,
                                      const float* const* delaySeconds, bool delaysHeld, float g, float* const* out, int n)
{
    const bool fits = numChains >= 1 && numChains <= AllpassChains::maxChains && numStages >= 1
                      && numStages <= AllpassChains::maxStages;
    const ModulatedAllpass& first = chains[0][0];
    // Entries past the stages in use are copied whole by the kernels, so they start as zeros.
    AllpassChains run {};
    // The stages are gathered while their shapes are compared, in one pass and
    // without an early exit.
    bool sameShape = fits;
    for (int c = 0; c < numChains && fits; ++c)
    {
        run.in[c] = in[c];
        run.out[c] = out[c];
        for (int k = 0; k < numStages; ++k)
        {
            const ModulatedAllpass& s = chains[c][k];
            // run has room for one length, rate and write position, shared by all stages, so a
            // single stage that differs or has no memory sends the whole call down the stage by
            // stage path.
            sameShape &= (s.data != nullptr) & (s.length == first.length) & (s.maxSamples == first.maxSamples)
                         & (s.sampleRate == first.sampleRate) & (s.writeIndex == first.writeIndex);
            run.data[c * numStages + k] = s.data;
            run.lastOut[c * numStages + k] = s.lastOut;
            run.delaySeconds[k] = delaySeconds[k];
        }
    }
    if (! sameShape)
    {
        // Stage 0 reads the chain's in, the later ones rework out in place. process tests each
        // stage's memory, and a stage without any leaves out as it was.
        for (int c = 0; c < numChains; ++c)
            for (int k = 0; k < numStages; ++k)
                chains[c][k].process (k == 0 ? in[c] : out[c], delaySeconds[k], g, out[c], n);
        return;
    }

    run.numChains = numChains;
    run.numStages = numStages;
    run.length = first.length;
    run.maxSamples = first.maxSamples;
    run.sampleRate = first.sampleRate;
    run.writeIndex = first.writeIndex;
    run.g = g;
    run.delaysHeld = delaysHeld;

    auto giveStages = [&]
    {
        for (int c = 0; c < numChains; ++c)
            for (int k = 0; k < numStages; ++k)
            {
                chains[c][k].writeIndex = run.writeIndex;
                chains[c][k].lastOut = run.lastOut[c * numStages + k];
            }
    };

    const KernelTable& kernel = kernels();
    for (int i = 0; i < n;)
    {
        i = kernel.runAllpassChains (run, i, n);
        if (i == n)
            break;

        // A delay too short to read ahead of the writes: one chunk stage by stage, sample by sample.
        giveStages();
        const int end = std::min (n, i + kernel.width);
        for (int c = 0; c < numChains; ++c)
            for (int k = 0; k < numStages; ++k)
            {
                chains[c][k].processSamples (k == 0 ? in[c] : out[c], delaySeconds[k], g, out[c], i, end);
                run.lastOut[c * numStages + k] = chains[c][k].lastOut;
            }
        // first is one of the stages just run, and all of them moved on by end - i samples, so its
        // position serves for all: from 24000 in 24002 slots, 8 samples lead to 6.
        run.writeIndex = first.writeIndex;
        i = end;
    }
    giveStages();
}
