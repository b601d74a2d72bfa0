#include "AllpassDiffuser.h"

#include "Kernels.h"

#include <cstdlib>

AllpassDiffuser::~AllpassDiffuser()
{
    releaseStageTimes();
}

void AllpassDiffuser::releaseStageTimes()
{
    for (auto& times : stageTimes)
    {
        std::free (times);
        times = nullptr;
    }
}

bool AllpassDiffuser::isPrepared() const
{
    for (int k = 0; k < numStages; ++k)
        if (stageTimes[k] == nullptr || ! leftStages[k].isPrepared() || ! rightStages[k].isPrepared())
            return false;
    return true;
}

void AllpassDiffuser::prepare (float sampleRate, int newMaxBlockSize)
{
    if (newMaxBlockSize > 0)
        maxBlockSize = newMaxBlockSize;

    bool timesObtained = true;
    for (int k = 0; k < numStages; ++k)
    {
        // All sixteen stages write at one position.
        leftStages[k].prepare (sampleRate, cacheSetOffset (k));
        rightStages[k].prepare (sampleRate, cacheSetOffset (numStages + k));
        std::free (stageTimes[k]);
        stageTimes[k] = static_cast<float*> (std::malloc (static_cast<std::size_t> (maxBlockSize) * sizeof (float)));
        timesObtained = timesObtained && stageTimes[k] != nullptr;
    }

    // Without all eight time arrays process must not run at all.
    if (! timesObtained)
        releaseStageTimes();
}

void AllpassDiffuser::reset()
{
    for (int k = 0; k < numStages; ++k)
    {
        leftStages[k].reset();
        rightStages[k].reset();
    }
}

void AllpassDiffuser::process (const float* inL, const float* inR, const float* size, float g, float* outL, float* outR, int n)
{
    if (stageTimes[0] == nullptr)
        return;

    kernels().fillStageTimes (baseTimes, numStages, size, stageTimes, n);

    // The two chains are independent: side by side, chunk by chunk through all stages.
    ModulatedAllpass* const chains[] = { leftStages, rightStages };
    const float* const in[] = { inL, inR };
    float* const out[] = { outL, outR };
    const int numChains = inR != nullptr && outR != nullptr ? 2 : 1;
    // A size that holds still gives every stage one delay for the block.
    int moves = 0;
    for (int i = 1; i < n; ++i)
        moves |= size[i] != size[0];
    const bool held = moves == 0;
    ModulatedAllpass::processChains (chains, numChains, numStages, in, stageTimes, held, g, out, n);
}
