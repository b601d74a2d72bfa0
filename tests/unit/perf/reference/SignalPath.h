#pragma once

// The plain per-sample signal path, kept unoptimised as the oracle for the
// plug-in's own: the same objects and the same block processing, over raw
// channel arrays and plain parameter values.

#include "AllpassDiffuser.h"
#include "CrossfadeDelay.h"
#include "ParameterSmoother.h"
#include "ReverbEngine.h"

#include <array>
#include <vector>

namespace reference
{
struct SignalPath
{
    static constexpr int numParameters = 11;

    void prepare (double sampleRate, int samplesPerBlock);
    void reset();
    // values: the eleven plain parameter values in table order (finite).
    void process (float* const* channels, int numIn, int numOut, int n, const std::array<float, numParameters>& values);

    std::array<ParameterSmoother, numParameters> smoothers;
    std::array<CrossfadeDelay, 2> dryPreDelay;
    std::array<CrossfadeDelay, 2> wetPreDelay;
    AllpassDiffuser diffuser;
    ReverbEngine reverb;

private:
    std::vector<std::vector<float>> buffers;
    int blockSize = 0;

    void processPiece (float* const* channels, int start, int n, const std::array<float, numParameters>& targets,
                       bool twoInputs, bool twoOutputs);
};
} // namespace reference
