#pragma once

#include <cstdint>

// One cycle of sine, filled once at construction.
struct SineTable
{
    std::int32_t size = 2048;
    float sine[2048];
    float inverseSize = 1.0f / 2048.0f;
    float twoPi = 6.2831855f;
    // 2047 rather than 2048: the phase spans 2047 steps, so entry k + 1 always exists.
    float indexScale = 2047.0f / 6.2831855f;

    SineTable();
};

// Phase accumulator reading the table with linear interpolation. The phase
// runs on for the life of the object: neither prepare nor any reset touches it.
struct SineTableLfo
{
    float phase = 0.0f;
    float phaseIncrement = 1.0f / 44100.0f;
    SineTable table;

    void prepare (float sampleRate);
    void process (const float* frequencyHz, float phaseOffset, float* out, int n);

    // process in two steps: the phase of each sample before its advance, then
    // the table read at those phases (phases and out may be the same array).
    void advancePhase (const float* frequencyHz, float* phases, int n);
    void readTable (const float* phases, float phaseOffset, float* out, int n) const;
    // readTable with each value then scaled: out = (depth * depthScale) * value.
    void readTableScaled (const float* phases, float phaseOffset, const float* depth, float depthScale, float* out, int n) const;
};
