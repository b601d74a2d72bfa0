#pragma once

#include "DelayLines.h"

#include <cstdint>

namespace reference
{

// Two chains of eight allpass stages whose delay times follow Size per sample.
struct AllpassDiffuser
{
    static constexpr int numStages = 8;

    ModulatedAllpass leftStages[numStages];
    ModulatedAllpass rightStages[numStages];
    float baseTimes[numStages] = { 0.00053f, 0.00089f, 0.00131f, 0.00173f, 0.00223f, 0.00263f, 0.00311f, 0.00359f };
    float* stageTimes[numStages] = {};
    std::int32_t maxBlockSize = 16384;

    AllpassDiffuser() = default;
    ~AllpassDiffuser();

    bool isPrepared() const;

    void prepare (float sampleRate, int newMaxBlockSize);
    void reset();
    // size holds Size / 100 per sample; n must not exceed maxBlockSize.
    void process (const float* inL, const float* inR, const float* size, float g, float* outL, float* outR, int n);

private:
    void releaseStageTimes();
};
} // namespace reference
