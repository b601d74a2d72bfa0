// The optimised signal objects against their plain per-sample versions, on
// inputs the plug-in never produces: delays near 0 and beyond the capacity,
// jumps, and buffers so short that every path through the runs is taken.

#include "dsp/AllpassDiffuser.h"
#include "dsp/DelayLines.h"
#include "dsp/FdnTank.h"
#include "KernelChoice.h"
#include "dsp/Kernels.h"
#include "dsp/ReverbEngine.h"
#include "reference/AllpassDiffuser.h"
#include "reference/DelayLines.h"
#include "reference/FdnTank.h"
#include "reference/ReverbEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Compares bytes, which is stricter than ==: 0.0f and -0.0f count as different, while identical
// NaNs count as equal.
bool sameBits (const float* a, const float* b, size_t n) { return std::memcmp (a, b, n * sizeof (float)) == 0; }
bool sameBits (float a, float b) { return sameBits (&a, &b, 1); }

// A per-sample signal made of segments: held, ramping, or jittering between low and high.
std::vector<float> segments (std::mt19937& random, size_t n, float low, float high)
{
    std::uniform_real_distribution<float> value (low, high);
    std::vector<float> x (n);
    for (size_t i = 0; i < n;)
    {
        // 1 to 300 samples, cut to what remains, so the segments end exactly at n.
        const size_t length = std::min (n - i, static_cast<size_t> (1 + random() % 300));
        const float from = value (random), to = value (random);
        const auto kind = random() % 3;
        // The kind is fixed for the segment. A ramp stops one step short of its end value: from 0
        // to 1 over 4 samples gives 0, 0.25, 0.5, 0.75. The next segment draws new values, which
        // makes the jumps.
        for (size_t r = 0; r < length; ++r)
            x[i + r] = kind == 0 ? from : kind == 1 ? from + (to - from) * static_cast<float> (r) / static_cast<float> (length) : value (random);
        i += length;
    }
    return x;
}

// The caller owns the generator, so successive calls continue its sequence and left and right
// channels get different noise.
std::vector<float> noise (std::mt19937& random, size_t n)
{
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    std::vector<float> x (n);
    for (auto& v : x)
        v = sample (random);
    return x;
}

// Random block lengths that cover n samples.
std::vector<std::pair<int, int>> blocks (std::mt19937& random, int n)
{
    // Pairs of start and length, in order and without gaps, so running them one after another
    // equals one pass over the signal.
    std::vector<std::pair<int, int>> result;
    for (int start = 0; start < n;)
    {
        // 1 to 700 samples, cut at the end. The diffuser test prepares for blocks of 700, so this
        // limit and that one belong together.
        const int length = std::min (n - start, 1 + static_cast<int> (random() % 700));
        result.emplace_back (start, length);
        start += length;
    }
    return result;
}
} // namespace

TEST (SignalObjectIdentity, AllpassStageMatchesThePlainStageAtEveryDelay)
{
    // The body runs once for each supported kernel set, with the set chosen before the objects are
    // built and prepared.
    forEachKernelSet ([] {
        // At 1000 Hz the capacity is 500 samples, a fraction of the 20000 processed; at 48 kHz it
        // is 24000, longer than the run.
        for (const float rate : { 1000.0f, 48000.0f })
        {
            SCOPED_TRACE (testing::Message() << kernels().name << " at " << rate << " Hz");
            // Seeding inside the loop gives each rate and each kernel set the same random
            // sequence, so a failure can be repeated.
            std::mt19937 random (7);
            const int n = 20000;
            // 0.6 s lies beyond the 0.5 s capacity; negative delays act as 0.
            const auto delays = segments (random, n, -0.002f, 0.6f);
            const auto input = noise (random, n);

            ModulatedAllpass fast;
            reference::ModulatedAllpass plain;
            fast.prepare (rate);
            plain.prepare (rate);
            // fastOut starts as a copy of the input because the optimised stage reads from and
            // writes to the same array.
            std::vector<float> fastOut (input), plainOut (n);
            for (const auto& [start, length] : blocks (random, n))
            {
                // In place for the optimised stage, separate arrays for the plain one.
                fast.process (fastOut.data() + start, delays.data() + start, 0.35f, fastOut.data() + start, length);
                plain.process (input.data() + start, delays.data() + start, 0.35f, plainOut.data() + start, length);
            }
            EXPECT_TRUE (sameBits (fastOut.data(), plainOut.data(), n));
            // The state must agree as well: a difference in the write index or the last output
            // could otherwise stay hidden until a later block.
            EXPECT_EQ (fast.writeIndex, plain.writeIndex);
            EXPECT_TRUE (sameBits (fast.lastOut, plain.lastOut));
        }
    });
}

TEST (SignalObjectIdentity, DiffuserMatchesThePlainDiffuserWithOneAndTwoChannels)
{
    forEachKernelSet ([] {
        // At 2 kHz the shortest stage is about one sample long at Size 0.
        for (const float rate : { 2000.0f, 48000.0f })
            for (const bool stereo : { true, false })
            {
                SCOPED_TRACE (testing::Message() << kernels().name << " at " << rate << " Hz, " << (stereo ? "stereo" : "mono"));
                std::mt19937 random (3);
                const int n = 20000;
                const auto left = noise (random, n), right = noise (random, n);
                // Sizes reach beyond 0 to 1 on both sides, so the two versions must also agree on
                // how they treat values out of range.
                const auto size = segments (random, n, -0.2f, 1.2f);

                AllpassDiffuser fast;
                reference::AllpassDiffuser plain;
                // 700 is the longest block that process will be given below.
                fast.prepare (rate, 700);
                plain.prepare (rate, 700);
                // The left channel fills the first n values and the right one the second n. In
                // mono the second half stays zero in both arrays and compares equal.
                std::vector<float> fastOut (2 * n), plainOut (2 * n);
                for (const auto& [start, length] : blocks (random, n))
                {
                    // Null right pointers for input and output together select the mono path.
                    float* const fastRight = stereo ? fastOut.data() + n + start : nullptr;
                    float* const plainRight = stereo ? plainOut.data() + n + start : nullptr;
                    const float* const inRight = stereo ? right.data() + start : nullptr;
                    fast.process (left.data() + start, inRight, size.data() + start, 0.35f, fastOut.data() + start, fastRight, length);
                    plain.process (left.data() + start, inRight, size.data() + start, 0.35f, plainOut.data() + start, plainRight,
                                   length);
                }
                EXPECT_TRUE (sameBits (fastOut.data(), plainOut.data(), 2 * n));
                // The right stages are compared in mono too, where both versions must leave them
                // in the same state.
                for (int k = 0; k < AllpassDiffuser::numStages; ++k)
                {
                    EXPECT_TRUE (sameBits (fast.leftStages[k].lastOut, plain.leftStages[k].lastOut)) << k;
                    EXPECT_TRUE (sameBits (fast.rightStages[k].lastOut, plain.rightStages[k].lastOut)) << k;
                    EXPECT_EQ (fast.rightStages[k].writeIndex, plain.rightStages[k].writeIndex) << k;
                }
            }
    });
}

TEST (SignalObjectIdentity, TankMatchesThePlainTankWhateverItsInputs)
{
    forEachKernelSet ([] {
        // At 2 kHz the shortest lines are a few samples long and a line wraps every 2 s.
        for (const float rate : { 2000.0f, 44100.0f })
        {
            SCOPED_TRACE (testing::Message() << kernels().name << " at " << rate << " Hz");
            std::mt19937 random (11);
            // At 2 kHz this is 15 s of sound, so a line that wraps every 4000 samples does so
            // seven times.
            const int n = 30000;
            const auto input = noise (random, n);
            const auto size = segments (random, n, -0.3f, 1.2f);
            // 0.25 is the feedback at which the loop keeps its energy, so the signal can last
            // through the run without growing out of bounds.
            const auto feedback = segments (random, n, 0.0f, 0.25f);
            // Four separate modulation signals, so a mix-up between the inputs shows in the
            // output.
            std::vector<std::vector<float>> lfo;
            for (int j = 0; j < 4; ++j)
                lfo.push_back (segments (random, n, -0.002f, 0.002f));
            auto damping = segments (random, n, -1.0f, 1.0f);
            // Sets samples 0 to 1999 to exactly 0, leaves 2000 to 3999 as drawn, and so on. Random
            // values would hardly ever hit the exact 0 that skips the filters. The block
            // boundaries are random, so the switch between skipping and filtering can fall in the
            // middle of a block.
            for (size_t i = 0; i < damping.size(); ++i)
                if ((i / 2000) % 2 == 0)
                    damping[i] = 0.0f;
            const auto offset = segments (random, n, -0.001f, 0.001f);

            FdnTank fast;
            reference::FdnTank plain;
            fast.prepare (rate);
            plain.prepare (rate);
            std::vector<float> fastOut (n), plainOut (n);
            for (const auto& [start, length] : blocks (random, n))
            {
                // start is a structured binding, which a lambda cannot capture by name in C++17,
                // so the initialiser copies it into a variable of the lambda's own.
                auto at = [start = start] (const std::vector<float>& x) { return x.data() + start; };
                fast.process (at (input), at (size), at (feedback), at (lfo[0]), at (lfo[1]), at (lfo[2]), at (lfo[3]),
                              at (damping), at (offset), fastOut.data() + start, length);
                plain.process (at (input), at (size), at (feedback), at (lfo[0]), at (lfo[1]), at (lfo[2]), at (lfo[3]),
                               at (damping), at (offset), plainOut.data() + start, length);
            }
            EXPECT_TRUE (sameBits (fastOut.data(), plainOut.data(), n));
            // These sixteen-value arrays are what the next block would start from, so agreement
            // here means that the tanks would also continue alike, not just that they sounded
            // alike so far.
            EXPECT_TRUE (sameBits (fast.feedbackInputs, plain.feedbackInputs, 16));
            EXPECT_TRUE (sameBits (fast.lowpassState, plain.lowpassState, 16));
            EXPECT_TRUE (sameBits (fast.highpassState, plain.highpassState, 16));
            EXPECT_TRUE (sameBits (fast.lineTimes, plain.lineTimes, 16));
            EXPECT_EQ (fast.lines[0].writeIndex, plain.lines[0].writeIndex);
        }
    });
}

// Unlike the tests above, this one runs on whichever kernel set is selected at the time, not on
// each in turn.
TEST (SignalObjectIdentity, EngineMatchesThePlainEngineWithOscillatorsOutOfStep)
{
    // 4096 samples are exactly eight blocks of 512, so the loop below needs no shorter last block.
    constexpr int n = 4096;
    std::mt19937 random (5);
    const auto input = noise (random, n);
    const auto size = segments (random, n, 0.0f, 1.0f);
    const auto width = segments (random, n, 0.0f, 1.0f);
    const auto decay = segments (random, n, 0.0f, 1.0f);
    const auto frequency = segments (random, n, 0.0f, 2.5f);
    const auto depth = segments (random, n, 0.0f, 1.0f);
    // Damping stays at exactly 0, so the tanks run with their filters skipped; the tank test
    // covers the filtered path.
    const std::vector<float> damping (n, 0.0f);

    for (const bool stereo : { true, false })
    {
        ReverbEngine fast;
        reference::ReverbEngine plain;
        fast.prepare (48000.0f, 512);
        plain.prepare (48000.0f, 512);
        // The phases become 0, 0.1, 0.4 and 0.9, unevenly spaced and below 1, so the oscillators
        // wrap at different samples. This has to follow prepare and be the same in both engines.
        for (int j = 0; j < 4; ++j)
            fast.lfos[j].phase = plain.lfos[j].phase = 0.1f * static_cast<float> (j * j);

        std::vector<float> fastOut (2 * n), plainOut (2 * n);
        for (int start = 0; start < n; start += 512)
        {
            auto at = [start] (const std::vector<float>& x) { return x.data() + start; };
            float* const fastRight = stereo ? fastOut.data() + n + start : nullptr;
            float* const plainRight = stereo ? plainOut.data() + n + start : nullptr;
            // Stereo feeds one signal to both inputs, so the right output differs from the left
            // through the width alone.
            fast.process (at (input), stereo ? at (input) : nullptr, at (size), at (width), at (decay), at (frequency), at (depth),
                          at (damping), fastOut.data() + start, fastRight, 512);
            plain.process (at (input), stereo ? at (input) : nullptr, at (size), at (width), at (decay), at (frequency), at (depth),
                           at (damping), plainOut.data() + start, plainRight, 512);
        }
        EXPECT_TRUE (sameBits (fastOut.data(), plainOut.data(), 2 * n)) << (stereo ? "stereo" : "mono");
        // The phases are running sums, so a different order of rounding would show here in the
        // last bits.
        for (int j = 0; j < 4; ++j)
            EXPECT_TRUE (sameBits (fast.lfos[j].phase, plain.lfos[j].phase));
    }
}
