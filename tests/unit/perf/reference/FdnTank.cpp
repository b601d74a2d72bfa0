/*
 * Runs a feedback loop of sixteen delay lines, one sample at a time. For each sample the previous
 * line outputs are damped, mixed by the Hadamard transform, scaled by the feedback value and
 * joined by the input before they enter the lines again. The sum of the new line outputs is the
 * result. Filter states and line outputs carry over between calls, so splitting a signal into
 * blocks does not change it, and prepare must come before process.
 */
#include "FdnTank.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace reference
{

namespace
{
// The first sixteen primes in milliseconds.
constexpr float lineBaseTimes[FdnTank::numLines] = { 0.002f, 0.003f, 0.005f, 0.007f, 0.011f, 0.013f, 0.017f, 0.019f,
                                                     0.023f, 0.029f, 0.031f, 0.037f, 0.041f, 0.043f, 0.047f, 0.053f };
constexpr float inputGain = 0.185f;
} // namespace

// The pair distance doubles from 1 to 8, giving four passes of eight pairs. Without normalisation
// the transform multiplies the vector's length by 4, so a feedback value of 0.25 already gives a
// mixing gain of one.
void hadamardTransform16 (float* x)
{
    for (int half = 1; half < FdnTank::numLines; half *= 2)
        for (int start = 0; start < FdnTank::numLines; start += 2 * half)
            for (int j = start; j < start + half; ++j)
            {
                const float a = x[j];
                const float b = x[j + half];
                x[j] = a + b;
                x[j + half] = a - b;
            }
}

bool FdnTank::isPrepared() const
{
    return std::all_of (std::begin (lines), std::end (lines), [] (const DelayBuffer& line) { return line.isPrepared(); });
}

void FdnTank::prepare (float sampleRate)
{
    for (auto& line : lines)
        line.prepare (sampleRate);

    lowpassFactor = static_cast<float> (6.283185307179586 / static_cast<double> (sampleRate));
    highpassFactor = lowpassFactor;
    // NaN differs from every damping value, so the next non-zero damping
    // recomputes both coefficients with the new factors.
    lastDamping = std::numeric_limits<float>::quiet_NaN();
    reset();
}

// Clears the signal memory only. The damping coefficients stay, since they depend on nothing but
// the sample rate and lastDamping.
void FdnTank::reset()
{
    for (auto& line : lines)
        line.reset();
    std::fill (std::begin (lowpassState), std::end (lowpassState), 0.0f);
    std::fill (std::begin (highpassState), std::end (highpassState), 0.0f);
    std::fill (std::begin (feedbackInputs), std::end (feedbackInputs), 0.0f);
}

void FdnTank::updateDampingCoefficients (float d)
{
    lastDamping = d;
    // Positive damping raises the highpass cutoff from 20 to 2000 Hz, negative damping lowers the
    // lowpass from 20000 to 20 Hz. At 0.5 they are 515 and 20000 Hz, at -0.5 they are 20 and 5015
    // Hz.
    const float m = std::max (d, 0.0f);
    highpassCoefficient = 1.0f - std::exp (-(m * 1980.0f * m + 20.0f) * highpassFactor);
    const float u = std::min (d + 1.0f, 1.0f);
    lowpassCoefficient = 1.0f - std::exp (-(u * 19980.0f * u + 20.0f) * lowpassFactor);
}

void FdnTank::dampFeedbackInputs()
{
    for (int k = 0; k < numLines; ++k)
    {
        const float x = feedbackInputs[k];
        highpassState[k] += (x - highpassState[k]) * highpassCoefficient;
        // The lowpass takes what the highpass leaves, using the state updated just above, so the
        // two lines cannot be swapped.
        lowpassState[k] += ((x - highpassState[k]) - lowpassState[k]) * lowpassCoefficient;
        feedbackInputs[k] = lowpassState[k];
    }
}

void FdnTank::process (const float* in, const float* size, const float* feedback,
                       const float* lfo0, const float* lfo1, const float* lfo2, const float* lfo3,
                       const float* damping, const float* offset, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];

        const float s = size[i] * 10.0f + 3.0f;
        for (int k = 0; k < numLines; ++k)
            lineTimes[k] = (k % 2 == 0) ? lineBaseTimes[k] * s - offset[i] : lineBaseTimes[k] * s + offset[i];

        // Exactly 0 bypasses the filters and freezes their states.
        const float d = damping[i];
        if (d != 0.0f)
        {
            if (d != lastDamping)
                updateDampingCoefficients (d);
            dampFeedbackInputs();
        }

        std::copy (std::begin (feedbackInputs), std::end (feedbackInputs), mixed);
        hadamardTransform16 (mixed);
        for (int k = 0; k < numLines; ++k)
            mixed[k] = feedback[i] * mixed[k] + inputGain * x;

        // Lines 1 to 4 carry the four modulation signals.
        const float modulation[5] = { 0.0f, lfo0[i], lfo1[i], lfo2[i], lfo3[i] };
        for (int k = 0; k < numLines; ++k)
        {
            const float t = (k >= 1 && k <= 4) ? lineTimes[k] + modulation[k] : lineTimes[k];
            lineOutputs[k] = lines[k].processSample (mixed[k], t);
        }

        // Float addition depends on its order, so the lines are added strictly from 0 to 15.
        float sum = lineOutputs[0];
        for (int k = 1; k < numLines; ++k)
            sum += lineOutputs[k];

        // Stored undamped: the next sample filters them with its own damping value.
        std::copy (std::begin (lineOutputs), std::end (lineOutputs), feedbackInputs);
        out[i] = sum;
    }
}
} // namespace reference
