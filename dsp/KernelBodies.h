#pragma once

// The kernels, written once over a lane type and instantiated per instruction
// set by the kernel sources. Lanes run over consecutive samples; every lane
// does the per-sample arithmetic of the plain loops in the same order.

#include "Kernels.h"
#include "KernelLanes.h"

#include <algorithm>
#include <iterator>

namespace
{
// b + f * (0.5 (c - a) + f * ((a - 2.5 b + 2 c - 0.5 e) + f * (0.5 (e - a) + 1.5 (b - c))))
template <class V>
__attribute__ ((always_inline)) inline typename V::F catmullRom (typename V::F a, typename V::F b, typename V::F c, typename V::F e, typename V::F f)
{
    const auto half = V::set (0.5f);
    const auto cubic = V::add (V::mul (half, V::sub (e, a)), V::mul (V::set (1.5f), V::sub (b, c)));
    const auto square = V::sub (V::add (V::sub (a, V::mul (V::set (2.5f), b)), V::mul (V::set (2.0f), c)), V::mul (half, e));
    const auto linear = V::add (V::mul (half, V::sub (c, a)), V::mul (f, V::add (square, V::mul (f, cubic))));
    return V::add (b, V::mul (f, linear));
}

// Asks for the cache line holding p ahead of its use; changes no value. The
// delay memories are read and written in streams too many for the processor
// to follow on its own.
inline void fetchAhead (const float* p)
{
    _mm_prefetch (reinterpret_cast<const char*> (p), _MM_HINT_T0);
}

constexpr int streamAhead = 256;

// What a cubic read needs to know of its line, kept in locals so that the
// stores of a kernel cannot make the compiler fetch it again.
struct LineShape
{
    float sampleRate;
    float maxSamples;
    float lengthF;
    std::int32_t length;

    LineShape (float rate, std::int32_t maximum, std::int32_t slots)
        : sampleRate (rate), maxSamples (static_cast<float> (maximum)), lengthF (static_cast<float> (slots)), length (slots)
    {
    }
};

// readCubic for chunks whose positions are not consecutive or that touch the
// buffer's ends; kept out of line so that the common case stays small.
template <class V>
__attribute__ ((noinline)) bool readCubicMoving (const float* data, const LineShape& line, std::int32_t runStart, int o,
                                                 typename V::F p, typename V::I i, typename V::F f, typename V::F& y)
{
    using I = typename V::I;
    const auto zero = V::set (0.0f);
    const auto lengthF = V::set (line.lengthF);
    const I one = V::iset (1);
    const I two = V::iset (2);
    const I pastOwnWrite = V::iadd (V::iset (runStart + o + 1), V::iota());

    // Positions that move within the chunk (a changing delay), clear of the buffer's ends.
    const auto insideBuffer = V::both (V::igreater (i, V::iset (0)), V::igreater (V::iset (line.length - 2), i));
    const auto clearOfWrites = V::either (V::igreater (V::iset (runStart - 2), i), V::igreater (i, pastOwnWrite));
    if (V::all (V::both (insideBuffer, clearOfWrites)))
    {
        typename V::F a, b, c, e;
        V::gatherWindows (data, i, a, b, c, e);
        y = catmullRom<V> (a, b, c, e, f);
        return true;
    }

    if (! V::all (V::both (V::lessEqual (zero, p), V::lessEqual (p, lengthF))))
        return false;

    const I lengthI = V::iset (line.length);
    auto wrapped = [&] (I k) { return V::iselect (V::igreater (lengthI, k), k, V::isub (k, lengthI)); };
    const I ia = V::iselect (V::iequal (i, V::iset (0)), V::isub (lengthI, one), V::isub (i, one));
    const I ib = wrapped (i);
    const I ic = wrapped (V::iadd (i, one));
    const I ie = wrapped (V::iadd (i, two));

    const I beforeRun = V::iset (runStart - 1);
    auto written = [&] (I s) { return V::both (V::igreater (s, beforeRun), V::igreater (pastOwnWrite, s)); };
    if (V::any (V::either (V::either (written (ia), written (ib)), V::either (written (ic), written (ie)))))
        return false;

    y = catmullRom<V> (V::gather (data, ia), V::gather (data, ib), V::gather (data, ic), V::gather (data, ie), f);
    return true;
}

// The cubic read of lanes whose positions are i0, i0 + 1, ... with one
// fraction f, where that is safe: i0 in [1, runStart - width - 2] reads behind
// the run, in [runStart + o + 2, length - width - 2] ahead of its writes; both
// keep the window inside the buffer.
template <class V, int count>
__attribute__ ((always_inline)) inline bool readConsecutive (const float* const* data, const LineShape& line, std::int32_t runStart,
                                                             int o, std::int32_t i0, typename V::F f, typename V::F* y)
{
    const bool behind = i0 >= 1 && i0 <= runStart - V::width - 2;
    const bool ahead = i0 >= runStart + o + 2 && i0 <= line.length - V::width - 2;
    if (! behind && ! ahead)
        return false;
    if (i0 + streamAhead < line.length)
        for (int c = 0; c < count; ++c)
            fetchAhead (data[c] + i0 + streamAhead);
    for (int c = 0; c < count; ++c)
        y[c] = catmullRom<V> (V::load (data[c] + i0 - 1), V::load (data[c] + i0), V::load (data[c] + i0 + 1),
                              V::load (data[c] + i0 + 2), f);
    return true;
}

// Cubic read of one line for the lanes' samples o, o + 1, ... of a run whose
// first sample writes slot runStart (the run does not reach past the buffer's
// end); slots holds those samples' write slots as floats. False when a lane
// would read a slot that the run writes at or before that lane's own sample,
// so that reading ahead of the writes would change it.
template <class V, int count>
__attribute__ ((always_inline)) inline bool readCubicEach (const float* const* data, const LineShape& line, std::int32_t runStart, int o, typename V::F slots,
                    typename V::F delaySeconds, typename V::F* y)
{
    using I = typename V::I;
    const auto zero = V::set (0.0f);
    const auto lengthF = V::set (line.lengthF);

    auto d = V::mul (V::set (line.sampleRate), delaySeconds);
    d = V::min (V::set (line.maxSamples), V::max (zero, d));
    auto p = V::sub (slots, d);
    p = V::add (p, V::onlyWhere (V::less (p, zero), lengthF));

    // A NaN position truncates to INT_MIN, which fails the tests of the fast path.
    const I i = V::truncate (p);
    const auto f = V::sub (p, V::toFloat (i));
    const std::int32_t i0 = V::first (i);

    if (V::all (V::iequal (V::isub (i, V::iota()), V::iset (i0))) && readConsecutive<V, count> (data, line, runStart, o, i0, f, y))
        return true;

    for (int c = 0; c < count; ++c)
        if (! readCubicMoving<V> (data[c], line, runStart, o, p, i, f, y[c]))
            return false;
    return true;
}

// The same read of several lines of one shape, write position and delay.
template <class V>
__attribute__ ((always_inline)) inline bool readCubic (const float* data, const LineShape& line, std::int32_t runStart, int o, typename V::F slots,
                typename V::F delaySeconds, typename V::F& y)
{
    return readCubicEach<V, 1> (&data, line, runStart, o, slots, delaySeconds, &y);
}

template <class V>
typename V::F slotsFrom (std::int32_t firstSlot)
{
    return V::toFloat (V::iadd (V::iset (firstSlot), V::iota()));
}

// For a delay held over the write slots [firstSlot, firstSlot + slots): the
// index and fraction of the read at firstSlot, as readCubicEach works them out.
// Where all the positions p = slot - d lie in one binade at or above 1, each is
// the first plus a whole number of samples, exactly (the slots step by whole
// samples, which the rounding of p keeps), so the truncation steps by one and
// the fraction stays the same: the reads are consecutive with one fraction.
// Lane by lane, for as many delays as V has lanes; the mask says where that
// holds, and index and fraction are meaningful only there.
template <class V>
typename V::M heldPositions (const LineShape& line, typename V::F delaySeconds, std::int32_t firstSlot, std::int32_t slots,
                             std::int32_t* index, float* fraction)
{
    const auto d = V::min (V::set (line.maxSamples), V::max (V::set (0.0f), V::mul (V::set (line.sampleRate), delaySeconds)));
    const auto first = V::sub (V::set (static_cast<float> (firstSlot)), d);
    const auto last = V::sub (V::set (static_cast<float> (firstSlot + slots - 1)), d);
    const auto i = V::truncate (first);
    V::istore (index, i);
    V::store (fraction, V::sub (first, V::toFloat (i)));
    return V::both (V::lessEqual (V::set (1.0f), first), V::iequal (V::exponentOf (first), V::exponentOf (last)));
}

// The same for one delay; index and fraction are left alone where it does not hold.
inline bool heldPosition (const LineShape& line, float delaySeconds, std::int32_t firstSlot, std::int32_t slots,
                          std::int32_t& index, float& fraction)
{
    std::int32_t i;
    float f;
    if (! heldPositions<Lanes1> (line, delaySeconds, firstSlot, slots, &i, &f))
        return false;
    index = i;
    fraction = f;
    return true;
}

// The lines whose delay holds still over a run (no modulation, and size and
// offset the same at every sample) and where they read, worked out once, as
// many lines at a time as V has lanes.
struct HeldLines
{
    bool held[TankRun::numLines];
    std::int32_t firstIndex[TankRun::numLines];
    float fraction[TankRun::numLines];

    template <class V>
    static HeldLines of (const TankRun& run, const LineShape& line)
    {
        static_assert (TankRun::numLines % V::width == 0, "whole vectors of lines");
        HeldLines h;
        const float size = run.size[0], offset = run.offset[0];
        // No early exit: the comparisons go lane by lane.
        int moves = 0;
        for (int r = 1; r < run.n; ++r)
            moves |= (run.size[r] != size) | (run.offset[r] != offset);
        if (moves != 0)
        {
            std::fill (std::begin (h.held), std::end (h.held), false);
            return h;
        }

        // As the lanes of readTankChunk and readCubicEach work them out; an
        // even line's scaled - offset is exactly scaled + (-offset).
        using L = Lanes1;
        const auto s = V::set (L::add (L::mul (size, 10.0f), 3.0f));
        float signedOffset[TankRun::numLines];
        for (int k = 0; k < TankRun::numLines; ++k)
            signedOffset[k] = (k % 2 == 0) ? -offset : offset;
        std::int32_t holds[TankRun::numLines];
        for (int k = 0; k < TankRun::numLines; k += V::width)
        {
            const auto t = V::add (V::mul (V::load (run.baseTimes + k), s), V::load (signedOffset + k));
            const auto mask = heldPositions<V> (line, t, run.writeIndex, run.n, h.firstIndex + k, h.fraction + k);
            V::istore (holds + k, V::iselect (mask, V::iset (1), V::iset (0)));
        }
        for (int k = 0; k < TankRun::numLines; ++k)
            h.held[k] = holds[k] != 0 && ! (k >= 1 && k <= 4);
        return h;
    }
};

// The reads of a chunk, stored, and their sum, the tank's output. afterLine
// (k) runs once each line's read is stored: work that does not depend on the
// reads of this chunk can be woven in there.
template <class V, class AfterLine>
__attribute__ ((always_inline)) inline bool readTankChunk (const TankRun& run, const LineShape& line, const HeldLines& heldLines,
                                                           int o, AfterLine afterLine)
{
    const auto s = V::add (V::mul (V::load (run.size + o), V::set (10.0f)), V::set (3.0f));
    const auto offset = V::load (run.offset + o);
    const auto slots = slotsFrom<V> (run.writeIndex + o);
    typename V::F sum;

#pragma GCC unroll 16
    for (int k = 0; k < TankRun::numLines; ++k)
    {
        const auto scaled = V::mul (V::set (run.baseTimes[k]), s);
        auto t = (k % 2 == 0) ? V::sub (scaled, offset) : V::add (scaled, offset);
        if (k >= 1 && k <= 4)
            t = V::add (t, V::load (run.lfo[k - 1] + o));

        typename V::F y;
        const bool done = heldLines.held[k]
                          && readConsecutive<V, 1> (&run.lineData[k], line, run.writeIndex, o, heldLines.firstIndex[k] + o,
                                                    V::set (heldLines.fraction[k]), &y);
        if (! done && ! readCubic<V> (run.lineData[k], line, run.writeIndex, o, slots, t, y))
            return false;
        V::store (run.lineReads + k * run.stride + 1 + o, y);
        sum = k == 0 ? y : V::add (sum, y);
        afterLine (k);
    }
    V::store (run.out + o, sum);
    return true;
}

// One step of the damping filters, as the tank's per-sample code takes it:
// the highpass, then the lowpass of what the highpass leaves.
template <class V>
__attribute__ ((always_inline)) inline void dampingStep (typename V::F& highpass, typename V::F& lowpass, typename V::F& x,
                                                         typename V::F highpassCoefficient, typename V::F lowpassCoefficient)
{
    highpass = V::add (highpass, V::mul (V::sub (x, highpass), highpassCoefficient));
    lowpass = V::add (lowpass, V::mul (V::sub (V::sub (x, highpass), lowpass), lowpassCoefficient));
    x = lowpass;
}

// The damping filters of a run whose coefficients hold still, lanes over
// lines. The feedback input of sample r is the read of sample r - 1, so the
// first sample's inputs (the reads before the run) are filtered alone; after
// that each chunk of V::width reads is transposed in as it was stored,
// filtered sample after sample and transposed back to the same place, where
// it now holds the damped inputs of the samples one further on.
template <class V>
struct SteadyDamping
{
    static constexpr int w = V::width;
    static constexpr int groups = TankDamping::numLines / w;
    static constexpr int steps = groups * w;

    const TankDamping& run;
    const typename V::F highpassCoefficient, lowpassCoefficient;
    typename V::F highpass[groups], lowpass[groups];
    typename V::F rows[groups][w];

    explicit SteadyDamping (const TankDamping& damping)
        : run (damping), highpassCoefficient (V::set (damping.highpassCoefficients[0])),
          lowpassCoefficient (V::set (damping.lowpassCoefficients[0]))
    {
        for (int g = 0; g < groups; ++g)
        {
            highpass[g] = V::load (run.highpassState + g * w);
            lowpass[g] = V::load (run.lowpassState + g * w);
        }
    }

    __attribute__ ((always_inline)) void filter (int g, typename V::F& x)
    {
        dampingStep<V> (highpass[g], lowpass[g], x, highpassCoefficient, lowpassCoefficient);
    }

    void dampFirstSample()
    {
        for (int g = 0; g < groups; ++g)
        {
            alignas (64) float column[w];
            for (int j = 0; j < w; ++j)
                column[j] = run.inputs[(g * w + j) * run.stride];
            auto x = V::load (column);
            filter (g, x);
            V::store (column, x);
            for (int j = 0; j < w; ++j)
                run.outputs[(g * w + j) * run.stride] = column[j];
        }
    }

    // The chunk of reads of samples r0 ... r0 + w - 1.
    void load (int r0)
    {
        for (int g = 0; g < groups; ++g)
        {
            for (int j = 0; j < w; ++j)
                rows[g][j] = V::load (run.inputs + (g * w + j) * run.stride + 1 + r0);
            V::transpose (rows[g]);
        }
    }

    // Step k of a chunk's groups x w: the groups take turns, so that their chains interleave.
    __attribute__ ((always_inline)) void step (int k) { filter (k % groups, rows[k % groups][k / groups]); }

    void store (int r0)
    {
        for (int g = 0; g < groups; ++g)
        {
            V::transpose (rows[g]);
            for (int j = 0; j < w; ++j)
                V::store (run.outputs + (g * w + j) * run.stride + 1 + r0, rows[g][j]);
        }
    }

    void keepStates()
    {
        for (int g = 0; g < groups; ++g)
        {
            V::store (run.highpassState + g * w, highpass[g]);
            V::store (run.lowpassState + g * w, lowpass[g]);
        }
    }
};

// Each chunk of reads is damped while the next chunk is read: the filters
// are one long chain of dependent steps, which alone would leave the
// processor waiting, and the reads give it independent work beside them.
// The run's last read is the next run's first input, so it is not filtered here.
template <class V>
bool readAndDampTankLines (const TankRun& run, const LineShape& line, const HeldLines& heldLines)
{
    using Damping = SteadyDamping<V>;
    static_assert (Damping::steps == TankRun::numLines, "one damping step per line read");
    Damping damping (*run.damping);
    damping.dampFirstSample();
    // One copy of the chunk's code for all chunks: the first has no chunk before it to damp.
    for (int o = 0; o < run.n; o += V::width)
    {
        const bool dampsChunkBefore = o > 0;
        if (dampsChunkBefore)
            damping.load (o - V::width);
        auto dampStep = [&damping, dampsChunkBefore] (int k)
        {
            if (dampsChunkBefore)
                damping.step (k);
        };
        if (! readTankChunk<V> (run, line, heldLines, o, dampStep))
            return false;
        if (dampsChunkBefore)
            damping.store (o - V::width);
    }
    damping.load (run.n - V::width);
    for (int k = 0; k < Damping::steps - Damping::groups; ++k)
        damping.step (k);
    damping.store (run.n - V::width);
    damping.keepStates();
    return true;
}

template <class V>
bool readTankLines (const TankRun& shared)
{
    const TankRun run = shared;
    const LineShape line (run.sampleRate, run.maxSamples, run.length);
    const HeldLines heldLines = HeldLines::of<V> (run, line);
    if (run.damping != nullptr)
        return readAndDampTankLines<V> (run, line, heldLines);

    auto nothing = [] (int) {};
    int o = 0;
    for (; o + V::width <= run.n; o += V::width)
        if (! readTankChunk<V> (run, line, heldLines, o, nothing))
            return false;
    for (; o < run.n; ++o)
        if (! readTankChunk<Lanes1> (run, line, heldLines, o, nothing))
            return false;
    return true;
}

// The natural-order butterflies of the tank's Hadamard transform, on whole lanes.
template <class V>
void hadamard16 (typename V::F* x)
{
    // Unrolled, so that the sixteen lanes stay in registers.
#pragma GCC unroll 4
    for (int half = 1; half < TankRun::numLines; half *= 2)
#pragma GCC unroll 8
        for (int start = 0; start < TankRun::numLines; start += 2 * half)
#pragma GCC unroll 8
            for (int j = start; j < start + half; ++j)
            {
                const auto a = x[j];
                const auto b = x[j + half];
                x[j] = V::add (a, b);
                x[j + half] = V::sub (a, b);
            }
}

template <class V>
void mixTankChunk (const TankRun& run, const float* feedbackInputs, int o)
{
    typename V::F x[TankRun::numLines];
#pragma GCC unroll 16
    for (int k = 0; k < TankRun::numLines; ++k)
        x[k] = V::load (feedbackInputs + k * run.stride + o);
    hadamard16<V> (x);

    const auto feedback = V::load (run.feedback + o);
    const auto input = V::mul (V::set (0.185f), V::load (run.in + o));
    // The lines are written where they were last touched a whole buffer ago.
    const bool writesAhead = run.writeIndex + o + streamAhead < run.length;
#pragma GCC unroll 16
    for (int k = 0; k < TankRun::numLines; ++k)
    {
        x[k] = V::add (V::mul (feedback, x[k]), input);
        V::store (run.lineData[k] + run.writeIndex + o, x[k]);
        if (writesAhead)
            fetchAhead (run.lineData[k] + run.writeIndex + o + streamAhead);
    }
    if (o + V::width == run.n)
    {
#pragma GCC unroll 16
        for (int k = 0; k < TankRun::numLines; ++k)
            run.lastWritten[k] = V::last (x[k]);
    }
}

template <class V>
void mixTankLines (const TankRun& shared, const float* feedbackInputs)
{
    const TankRun run = shared;
    int o = 0;
    for (; o + V::width <= run.n; o += V::width)
        mixTankChunk<V> (run, feedbackInputs, o);
    for (; o < run.n; ++o)
        mixTankChunk<Lanes1> (run, feedbackInputs, o);
}

// Lanes over lines, a block of V::width samples at a time: the block is
// transposed in, run through the filters sample after sample and transposed
// back. A short last block goes through a padded copy.
template <class V>
void dampLineGroup (const TankDamping& run, int group, int r0, int count, typename V::F& highpass, typename V::F& lowpass)
{
    constexpr int w = V::width;
    const int firstLine = group * w;
    typename V::F rows[w];
    alignas (64) float padded[w][w];
    const bool whole = count == w;
    for (int j = 0; j < w; ++j)
    {
        const float* in = run.inputs + (firstLine + j) * run.stride + r0;
        if (whole)
            rows[j] = V::load (in);
        else
        {
            for (int s = 0; s < w; ++s)
                padded[j][s] = s < count ? in[s] : 0.0f;
            rows[j] = V::load (padded[j]);
        }
    }
    V::transpose (rows);

    // The states in locals: through the references they would go to memory at every step.
    auto hp = highpass, lp = lowpass;
    auto step = [&hp, &lp] (typename V::F& x, typename V::F hc, typename V::F lc) { dampingStep<V> (hp, lp, x, hc, lc); };
    if (run.steady)
    {
        const auto hc = V::set (run.highpassCoefficients[0]), lc = V::set (run.lowpassCoefficients[0]);
        for (int s = 0; s < count; ++s)
            step (rows[s], hc, lc);
    }
    else
        for (int s = 0; s < count; ++s)
            if (run.damping[r0 + s] != 0.0f)
                step (rows[s], V::set (run.highpassCoefficients[r0 + s]), V::set (run.lowpassCoefficients[r0 + s]));
    highpass = hp;
    lowpass = lp;

    V::transpose (rows);
    for (int j = 0; j < w; ++j)
    {
        float* out = run.outputs + (firstLine + j) * run.stride + r0;
        if (whole)
            V::store (out, rows[j]);
        else
        {
            V::store (padded[j], rows[j]);
            for (int s = 0; s < count; ++s)
                out[s] = padded[j][s];
        }
    }
}

template <class V>
void dampTankLines (const TankDamping& shared)
{
    constexpr int groups = TankDamping::numLines / V::width;
    const TankDamping run = shared;
    typename V::F highpass[groups], lowpass[groups];
    for (int g = 0; g < groups; ++g)
    {
        highpass[g] = V::load (run.highpassState + g * V::width);
        lowpass[g] = V::load (run.lowpassState + g * V::width);
    }
    for (int r0 = 0; r0 < run.n; r0 += V::width)
    {
        const int count = std::min (V::width, run.n - r0);
        for (int g = 0; g < groups; ++g)
            dampLineGroup<V> (run, g, r0, count, highpass[g], lowpass[g]);
    }
    for (int g = 0; g < groups; ++g)
    {
        V::store (run.highpassState + g * V::width, highpass[g]);
        V::store (run.lowpassState + g * V::width, lowpass[g]);
    }
}

// Reads of the chunk first, then its writes: the feedback term of each sample
// is the read of the one before, and no read sees the chunk's own writes.
// Stages of one shape at one write position with the same delays (the
// diffuser's two chains) share the position arithmetic.
template <class V, int count>
bool allpassChunk (const AllpassRun* runs, const LineShape& line, std::int32_t& writeIndex, float* lastOut, int r)
{
    typename V::F y[count];
    const float* data[count];
    for (int c = 0; c < count; ++c)
        data[c] = runs[c].data;
    if (! readCubicEach<V, count> (data, line, writeIndex, 0, slotsFrom<V> (writeIndex), V::load (runs[0].delaySeconds + r), y))
        return false;

    for (int c = 0; c < count; ++c)
    {
        const auto g = V::set (runs[c].g);
        const auto w = V::sub (V::load (runs[c].in + r), V::mul (g, V::shiftIn (y[c], lastOut[c])));
        V::store (runs[c].data + writeIndex, w);
        V::store (runs[c].out + r, V::add (V::mul (g, w), y[c]));
        lastOut[c] = V::last (y[c]);
    }
    writeIndex += V::width;
    if (writeIndex == line.length)
        writeIndex = 0;
    return true;
}

template <class V, int count>
int runAllpassEach (AllpassRun* shared, int begin, int end)
{
    AllpassRun runs[count];
    float lastOut[count];
    for (int c = 0; c < count; ++c)
    {
        runs[c] = shared[c];
        lastOut[c] = runs[c].lastOut;
    }
    const LineShape line (runs[0].sampleRate, runs[0].maxSamples, runs[0].length);
    std::int32_t writeIndex = runs[0].writeIndex;

    int r = begin;
    while (r < end)
    {
        if (end - r >= V::width && line.length - writeIndex >= V::width)
        {
            if (! allpassChunk<V, count> (runs, line, writeIndex, lastOut, r))
                break;
            r += V::width;
        }
        else
        {
            if (! allpassChunk<Lanes1, count> (runs, line, writeIndex, lastOut, r))
                break;
            r += 1;
        }
    }
    for (int c = 0; c < count; ++c)
    {
        shared[c].writeIndex = writeIndex;
        shared[c].lastOut = lastOut[c];
    }
    return r;
}

// Whole chains of stages of one shape at one write position, chunk by chunk:
// the reads of every stage first (they see only older samples), then each
// stage's writes and output in turn, the chunk passed from stage to stage in
// registers. Only the last stage's output is stored. With two chains (the
// diffuser's channels, whose stage k shares its delays) the reads share the
// position arithmetic and the chains' dependent steps interleave.
constexpr int maxChainStages = AllpassChains::maxStages;

// Where the stages whose delay holds still read over the write slots [from, until).
struct HeldStages
{
    bool held[maxChainStages];
    std::int32_t indexBeyondSlot[maxChainStages];
    float fraction[maxChainStages];
    std::int32_t from = 0, until = 0;

    bool covers (std::int32_t slot) const { return slot >= from && slot < until; }

    template <class Chains>
    void workOut (const Chains& run, const LineShape& line, std::int32_t firstSlot, std::int32_t slots, int r)
    {
        from = firstSlot;
        until = from + slots;
        for (int k = 0; k < run.numStages; ++k)
        {
            std::int32_t index = 0;
            held[k] = run.delaysHeld && heldPosition (line, run.delaySeconds[k][r], from, slots, index, fraction[k]);
            indexBeyondSlot[k] = index - from;
        }
    }
};

// What the chunks of up to `chains` chains read, in locals, so that no store
// into the delay memories can make the compiler fetch it again. The arrays go
// whole: copies of a size known here stay in registers rather than calls.
template <int chains>
struct ChainsView
{
    int numStages;
    float* data[chains * maxChainStages];
    const float* delaySeconds[maxChainStages];
    const float* in[chains];
    float* out[chains];
    float g;
    bool delaysHeld;

    explicit ChainsView (const AllpassChains& run) : numStages (run.numStages), g (run.g), delaysHeld (run.delaysHeld)
    {
        std::copy_n (run.data, chains * maxChainStages, data);
        std::copy_n (run.delaySeconds, maxChainStages, delaySeconds);
        std::copy_n (run.in, chains, in);
        std::copy_n (run.out, chains, out);
    }
};

template <class V, int chains>
bool allpassChainChunk (const ChainsView<chains>& run, const LineShape& line, const HeldStages& heldStages,
                        std::int32_t& writeIndex, float* lastOut, int r)
{
    const int numStages = run.numStages;
    typename V::F y[maxChainStages][chains];
    const auto slots = slotsFrom<V> (writeIndex);
    for (int k = 0; k < numStages; ++k)
    {
        const float* data[chains];
        for (int c = 0; c < chains; ++c)
            data[c] = run.data[c * numStages + k];
        const bool done = heldStages.held[k]
                          && readConsecutive<V, chains> (data, line, writeIndex, 0, heldStages.indexBeyondSlot[k] + writeIndex,
                                                         V::set (heldStages.fraction[k]), y[k]);
        if (! done && ! readCubicEach<V, chains> (data, line, writeIndex, 0, slots, V::load (run.delaySeconds[k] + r), y[k]))
            return false;
    }

    const auto g = V::set (run.g);
    typename V::F x[chains];
    for (int c = 0; c < chains; ++c)
        x[c] = V::load (run.in[c] + r);
    for (int k = 0; k < numStages; ++k)
        for (int c = 0; c < chains; ++c)
        {
            float& last = lastOut[c * numStages + k];
            const auto w = V::sub (x[c], V::mul (g, V::shiftIn (y[k][c], last)));
            V::store (run.data[c * numStages + k] + writeIndex, w);
            x[c] = V::add (V::mul (g, w), y[k][c]);
            last = V::last (y[k][c]);
        }
    for (int c = 0; c < chains; ++c)
        V::store (run.out[c] + r, x[c]);

    writeIndex += V::width;
    if (writeIndex == line.length)
        writeIndex = 0;
    return true;
}

template <class V, int chains>
int runAllpassChainsOf (AllpassChains& shared, int begin, int end)
{
    const ChainsView<chains> run (shared);
    float lastOut[chains * maxChainStages];
    std::copy_n (shared.lastOut, chains * maxChainStages, lastOut);
    const LineShape line (shared.sampleRate, shared.maxSamples, shared.length);
    std::int32_t writeIndex = shared.writeIndex;

    HeldStages heldStages;
    int r = begin;
    while (r < end)
    {
        // Worked out again from each write slot that the block's slots start anew from.
        if (! heldStages.covers (writeIndex))
            heldStages.workOut (run, line, writeIndex, std::min (end - r, line.length - writeIndex), r);
        if (end - r >= V::width && line.length - writeIndex >= V::width)
        {
            if (! allpassChainChunk<V, chains> (run, line, heldStages, writeIndex, lastOut, r))
                break;
            r += V::width;
        }
        else
        {
            if (! allpassChainChunk<Lanes1, chains> (run, line, heldStages, writeIndex, lastOut, r))
                break;
            r += 1;
        }
    }
    shared.writeIndex = writeIndex;
    std::copy_n (lastOut, chains * maxChainStages, shared.lastOut);
    return r;
}

template <class V>
int runAllpassChains (AllpassChains& run, int begin, int end)
{
    if (run.numStages < 1 || run.numStages > maxChainStages)
        return begin;
    if (run.numChains == 2)
        return runAllpassChainsOf<V, 2> (run, begin, end);
    return run.numChains == 1 ? runAllpassChainsOf<V, 1> (run, begin, end) : begin;
}

template <class V>
int runAllpass (AllpassRun& run, int begin, int end)
{
    return runAllpassEach<V, 1> (&run, begin, end);
}

constexpr std::int32_t sineTableSize = 2048;

template <class V>
void sineChunk (const float* sine, float indexScale, const float* phases, float phaseOffset, const float* depth,
                float depthScale, float* out, int i)
{
    auto p = V::load (phases + i);
    if (phaseOffset != 0.0f)
    {
        p = V::add (p, V::set (phaseOffset));
        p = V::sub (p, V::onlyWhere (V::lessEqual (V::set (1.0f), p), V::set (1.0f)));
    }
    const auto x = V::mul (V::timesTwoPi (p), V::set (indexScale));
    const auto k = V::truncate (x);
    const auto f = V::sub (x, V::toFloat (k));
    typename V::F below, above;
    // Slow oscillators move less than a table step per sample: the lanes' entries lie together.
    if (! V::gatherPairsNear (sine, k, sineTableSize, below, above))
        V::gatherPairs (sine, k, below, above);
    auto value = V::add (below, V::mul (V::sub (above, below), f));
    if (depth != nullptr)
        value = V::mul (V::mul (V::load (depth + i), V::set (depthScale)), value);
    V::store (out + i, value);
}

template <class V>
void readSineTable (const float* sine, float indexScale, const float* phases, float phaseOffset, const float* depth,
                    float depthScale, float* out, int n)
{
    int i = 0;
    for (; i + V::width <= n; i += V::width)
        sineChunk<V> (sine, indexScale, phases, phaseOffset, depth, depthScale, out, i);
    for (; i < n; ++i)
        sineChunk<Lanes1> (sine, indexScale, phases, phaseOffset, depth, depthScale, out, i);
}

template <class V>
void fillStageTimes (const float* baseTimes, int numStages, const float* size, float* const* times, int n)
{
    auto chunk = [&] (auto lanes, int i)
    {
        using L = decltype (lanes);
        const auto s = L::add (L::mul (L::load (size + i), L::set (11.0f)), L::set (1.0f));
        for (int k = 0; k < numStages; ++k)
            L::store (times[k] + i, L::mul (L::set (baseTimes[k]), s));
    };
    int i = 0;
    for (; i + V::width <= n; i += V::width)
        chunk (V(), i);
    for (; i < n; ++i)
        chunk (Lanes1(), i);
}

// 0 while silent, then a linear fade in and a linear fade out; the two
// ranges exclude each other, so their values combine bit by bit.
template <class V>
void weighTaps (const float* phases, float* weights, int n)
{
    auto chunk = [phases, weights] (auto lanes, int i)
    {
        using L = decltype (lanes);
        const auto q = L::load (phases + i);
        const auto one = L::set (1.0f), two = L::set (2.0f), three = L::set (3.0f);
        const auto fadingIn = L::both (L::lessEqual (one, q), L::less (q, two));
        const auto fadingOut = L::both (L::lessEqual (two, q), L::lessEqual (q, three));
        L::store (weights + i, L::merge (L::onlyWhere (fadingIn, L::sub (q, one)), L::onlyWhere (fadingOut, L::sub (three, q))));
    };
    int i = 0;
    for (; i + V::width <= n; i += V::width)
        chunk (V(), i);
    for (; i < n; ++i)
        chunk (Lanes1(), i);
}
} // namespace

#define NIMBREL_KERNEL_TABLE(name, Lanes) \
    { name, Lanes::width, &readTankLines<Lanes>, &mixTankLines<Lanes>, &dampTankLines<Lanes>, &runAllpass<Lanes>, &runAllpassChains<Lanes>, &readSineTable<Lanes>, &weighTaps<Lanes>, &fillStageTimes<Lanes> }
