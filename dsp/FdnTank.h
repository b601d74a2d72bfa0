#pragma once

#include "DelayLines.h"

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

    // Samples are processed in runs shorter than the shortest line, so that
    // within a run every read comes from samples written before it.
    static constexpr int maxRunLength = 128;
    static constexpr int runStride = maxRunLength + 1;
    int runLength = maxRunLength;
    float runReads[numLines * runStride];
    float runFeedback[numLines * runStride];

    bool isPrepared() const;

    void prepare (float sampleRate);
    void reset();
    void process (const float* in, const float* size, const float* feedback,
                  const float* lfo0, const float* lfo1, const float* lfo2, const float* lfo3,
                  const float* damping, const float* offset, float* out, int n);

private:
    struct Signals
    {
        const float* in;
        const float* size;
        const float* feedback;
        const float* lfo[4];
        const float* damping;
        const float* offset;
        float* out;
    };

    void updateDampingCoefficients (float d);
    void dampFeedbackInputs();
    bool linesMoveTogether() const;
    void processSamples (const Signals& x, int begin, int end);
    bool processRun (const Signals& x, int start, int count);
    enum class RunDamping
    {
        none,
        steady,
        varying
    };
    RunDamping runDamping (const float* damping, int count) const;
    void fillRunCoefficients (const float* damping, int distinct, float* highpass, float* lowpass);
    void setLineTimes (float size, float offset);
};

// In-place Sylvester Hadamard transform in natural order (unnormalised), as
// 64 butterflies. Its rounding differs from the literal row sums; the tank's
// sound depends on keeping exactly this order of additions.
void hadamardTransform16 (float* x);
