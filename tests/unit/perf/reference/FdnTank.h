#pragma once

#include "DelayLines.h"

namespace reference
{

// Sixteen lines with bipolar damping in the feedback path, mixed by a 16 x 16
// Hadamard matrix and fed back scaled by the feedback value.
struct FdnTank
{
    static constexpr int numLines = 16;

    DelayBuffer lines[numLines];
    float lowpassFactor = 0.0f;
    float lowpassCoefficient = 0.0f;
    float lowpassState[numLines] = {};
    float highpassFactor = 0.0f;
    float highpassCoefficient = 0.0f;
    float highpassState[numLines] = {};
    float lastDamping = 0.0f;
    float lineTimes[numLines];
    float mixed[numLines];
    float lineOutputs[numLines];
    float feedbackInputs[numLines] = {};

    bool isPrepared() const;

    void prepare (float sampleRate);
    void reset();
    void process (const float* in, const float* size, const float* feedback,
                  const float* lfo0, const float* lfo1, const float* lfo2, const float* lfo3,
                  const float* damping, const float* offset, float* out, int n);

private:
    void updateDampingCoefficients (float d);
    void dampFeedbackInputs();
};

// In-place Sylvester Hadamard transform in natural order (unnormalised), as
// 64 butterflies. Its rounding differs from the literal row sums; the tank's
// sound depends on keeping exactly this order of additions.
void hadamardTransform16 (float* x);
} // namespace reference
