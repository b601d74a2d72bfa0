#include "AllpassDiffuser.h"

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
        leftStages[k].prepare (sampleRate);
        rightStages[k].prepare (sampleRate);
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

    // Stage by stage, so that each array fills in one vectorised pass.
    for (int k = 0; k < numStages; ++k)
    {
        float* const times = stageTimes[k];
        const float base = baseTimes[k];
        for (int i = 0; i < n; ++i)
            times[i] = base * (size[i] * 11.0f + 1.0f);
    }

    auto runChain = [&] (ModulatedAllpass* stages, const float* in, float* out)
    {
        stages[0].process (in, stageTimes[0], g, out, n);
        for (int k = 1; k < numStages; ++k)
            stages[k].process (out, stageTimes[k], g, out, n);
    };

    runChain (leftStages, inL, outL);
    if (inR != nullptr && outR != nullptr)
        runChain (rightStages, inR, outR);
}
