#pragma once

#include "FdnTank.h"
#include "SineTableLfo.h"

#include <cstdint>

// Two tanks sharing feedback and modulation, spread apart by opposite line offsets.
struct ReverbEngine
{
    static constexpr int numLfos = 4;

    FdnTank leftTank;
    FdnTank rightTank;
    SineTableLfo lfos[numLfos];
    std::int32_t maxBlockSize = 16384;
    float* feedbackBuffer = nullptr;
    float* lfoBuffers[numLfos] = {};
    float* offsetLeftBuffer = nullptr;
    float* offsetRightBuffer = nullptr;

    ReverbEngine() = default;
    ~ReverbEngine();
    ReverbEngine (const ReverbEngine&) = delete;
    ReverbEngine& operator= (const ReverbEngine&) = delete;

    bool isPrepared() const;

    void prepare (float sampleRate, int newMaxBlockSize);
    void reset();
    // inR and outR are null with one output channel: the right tank then keeps its state.
    void process (const float* inL, const float* inR, const float* size, const float* width, const float* decay,
                  const float* frequency, const float* depth, const float* damping, float* outL, float* outR, int n);

private:
    void runOscillators (const float* frequency, const float* depth, int n);
    void releaseArrays();
    bool hasArrays() const;
};
