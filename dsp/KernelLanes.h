/*
 * Gives numeric kernels one set of static functions over packs of floats and 32-bit integers, so
 * the same source can be compiled at several widths. Values normally travel from load through the
 * arithmetic to store; truncate turns floats into the integer indices that the gather functions
 * use to read tables. Comparisons yield masks, which onlyWhere, iselect, all and any consume in
 * place of branches. The types hold no state, and nothing checks pointers or indices except
 * gatherPairsNear, so callers must keep them in range. Lanes8 borrows loadPair from Lanes4 and
 * therefore has to come after it.
 */
#pragma once

// Lane types for the kernels: one float, four (SSE2), eight (AVX2) or sixteen
// (AVX-512). Each
// operation rounds exactly as the scalar operator it stands for. Only the
// kernel sources include this; everything here has internal linkage, so code
// built for one instruction set never stands in for another's.

#include <cstdint>
#include <cstring>

#include <emmintrin.h>
#if defined(__AVX2__) || defined(__AVX512F__)
 // This compiler's AVX-512 header starts some vectors undefined on purpose
 // and then warns about them where they are inlined.
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
 #pragma GCC diagnostic ignored "-Wuninitialized"
 #include <immintrin.h>
 #pragma GCC diagnostic pop
#endif

namespace
{
// Kept in double so that timesTwoPi forms the product in double and only then narrows it to float.
// A float constant would already carry its own rounding error into the product.
constexpr double twoPiDouble = 6.283185307179586;

struct Lanes1
{
    static constexpr int width = 1;
    using F = float;
    using I = std::int32_t;
    using M = bool;

    static F load (const float* p) { return *p; }
    static void store (float* p, F x) { *p = x; }
    static F set (float x) { return x; }
    static F add (F a, F b) { return a + b; }
    static F sub (F a, F b) { return a - b; }
    static F mul (F a, F b) { return a * b; }
    // a < b ? a : b and a > b ? a : b, as the vector instructions.
    static F min (F a, F b) { return a < b ? a : b; }
    // The second operand wins whenever the comparison is false, so operand order matters. With
    // NaN, max (NaN, 1) gives 1 but max (1, NaN) gives NaN, and max (+0, -0) gives -0. Swapping
    // the arguments can change results.
    static F max (F a, F b) { return a > b ? a : b; }
    static M less (F a, F b) { return a < b; }
    static M lessEqual (F a, F b) { return a <= b; }
    // Lanes that are switched off become +0, with every bit clear. That is what merge needs: two
    // onlyWhere results whose masks are never true in the same lane can be merged into one.
    static F onlyWhere (M m, F x) { return m ? x : 0.0f; }
    static bool all (M m) { return m; }
    static bool any (M m) { return m; }
    static M both (M a, M b) { return a && b; }
    static M either (M a, M b) { return a || b; }

    static I iset (std::int32_t x) { return x; }
    static I iota() { return 0; }
    // Signed overflow is undefined for the scalar type, while the vector versions wrap around.
    // Sums and differences must stay within the 32-bit range for the widths to agree.
    static I iadd (I a, I b) { return a + b; }
    static I isub (I a, I b) { return a - b; }
    static M iequal (I a, I b) { return a == b; }
    static M igreater (I a, I b) { return a > b; }
    static I iselect (M m, I a, I b) { return m ? a : b; }
    static std::int32_t first (I x) { return x; }
    // As the instruction: NaN and out-of-range values give INT_MIN, not undefined behaviour.
    static I truncate (F x) { return _mm_cvttss_si32 (_mm_set_ss (x)); }
    // Integers beyond 2^24 in magnitude may not fit a float exactly and are rounded: 16777217
    // becomes 16777216 in the default rounding mode.
    static F toFloat (I x) { return static_cast<float> (x); }
    static void istore (std::int32_t* p, I x) { *p = x; }
    // The sign and exponent bits.
    static I exponentOf (F x)
    {
        // The shift is done on an unsigned copy so that zeros come in from the top and a negative
        // input leaves its sign in bit 8. For example, 1.0f gives 127 and -1.0f gives 383. The
        // vector versions use logical shifts to get the same numbers.
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        return static_cast<I> (bits >> 23);
    }
    static F gather (const float* base, I index) { return base[index]; }
    // base[index - 1], base[index], base[index + 1], base[index + 2] per lane.
    static void gatherWindows (const float* base, I index, F& a, F& b, F& c, F& e)
    {
        // The window starts one entry before index and ends two after it. If base is the start of
        // the table, index must be at least 1 and index + 2 must still be inside.
        a = base[index - 1];
        b = base[index];
        c = base[index + 1];
        e = base[index + 2];
    }
    // base[index] and base[index + 1] per lane.
    static void gatherPairs (const float* base, I index, F& a, F& b)
    {
        a = base[index];
        b = base[index + 1];
    }
    // gatherPairs for indices that lie close together below limit; false where
    // these lanes have no cheaper way than gatherPairs.
    static bool gatherPairsNear (const float*, I, std::int32_t, F&, F&) { return false; }
    // The bits of a and b together; used where one of them is +0.
    static F merge (F a, F b)
    {
        // Working on the bits returns the other operand unchanged when one is +0, even if it is -0
        // or NaN; an addition would turn -0 into +0. If both operands are nonzero the bits mix:
        // 1.0f and 2.0f would give infinity.
        std::uint32_t x, y;
        std::memcpy (&x, &a, sizeof x);
        std::memcpy (&y, &b, sizeof y);
        x |= y;
        std::memcpy (&a, &x, sizeof a);
        return a;
    }

    // rows[j] lane s becomes rows[s] lane j.
    static void transpose (F*) {}

    // [first, x0, x1, ...]: the lanes moved up by one.
    static F shiftIn (F, float firstLane) { return firstLane; }
    // Works together with shiftIn: passing last of the previous vector as firstLane for the
    // current one gives every lane its predecessor, across the vector boundary too. At width 1
    // shiftIn therefore just returns firstLane.
    static float last (F x) { return x; }
    // float (double (p) * 2 pi)
    static F timesTwoPi (F p) { return static_cast<float> (static_cast<double> (p) * twoPiDouble); }
};

// Uses SSE2 alone, so selection and table reads are built from simpler steps. A mask has the same
// type as an integer vector, so the compiler will not notice if the two are mixed up. Each mask
// lane must be all ones or all zeros, as the comparisons produce it.
struct Lanes4
{
    static constexpr int width = 4;
    using F = __m128;
    using I = __m128i;
    using M = __m128i;

    // The unaligned form, as in store and in the wider types, so p needs no more than float
    // alignment. Four floats are read, so all four must exist.
    static F load (const float* p) { return _mm_loadu_ps (p); }
    static void store (float* p, F x) { _mm_storeu_ps (p, x); }
    static F set (float x) { return _mm_set1_ps (x); }
    static F add (F a, F b) { return _mm_add_ps (a, b); }
    static F sub (F a, F b) { return _mm_sub_ps (a, b); }
    static F mul (F a, F b) { return _mm_mul_ps (a, b); }
    static F min (F a, F b) { return _mm_min_ps (a, b); }
    static F max (F a, F b) { return _mm_max_ps (a, b); }
    // A NaN on either side makes the lane false, as with the scalar operator. So the negation of
    // less (a, b) is not the same as lessEqual (b, a).
    static M less (F a, F b) { return _mm_castps_si128 (_mm_cmplt_ps (a, b)); }
    static M lessEqual (F a, F b) { return _mm_castps_si128 (_mm_cmple_ps (a, b)); }
    static F onlyWhere (M m, F x) { return _mm_and_ps (_mm_castsi128_ps (m), x); }
    // The movemask yields one bit per byte, four per lane, so 0xffff means that all four lanes are
    // true.
    static bool all (M m) { return _mm_movemask_epi8 (m) == 0xffff; }
    static bool any (M m) { return _mm_movemask_epi8 (m) != 0; }
    static M both (M a, M b) { return _mm_and_si128 (a, b); }
    static M either (M a, M b) { return _mm_or_si128 (a, b); }

    static I iset (std::int32_t x) { return _mm_set1_epi32 (x); }
    // Added to a broadcast start, this numbers consecutive lanes: iadd (iset (8), iota()) gives 8,
    // 9, 10, 11.
    static I iota() { return _mm_setr_epi32 (0, 1, 2, 3); }
    static I iadd (I a, I b) { return _mm_add_epi32 (a, b); }
    static I isub (I a, I b) { return _mm_sub_epi32 (a, b); }
    static M iequal (I a, I b) { return _mm_cmpeq_epi32 (a, b); }
    static M igreater (I a, I b) { return _mm_cmpgt_epi32 (a, b); }
    // Takes a where the mask is ones and b where it is zeros; andnot inverts its first argument,
    // so m must come first there. A lane with a partial mask would get a mixture of both bit
    // patterns.
    static I iselect (M m, I a, I b) { return _mm_or_si128 (_mm_and_si128 (m, a), _mm_andnot_si128 (m, b)); }
    static std::int32_t first (I x) { return _mm_cvtsi128_si32 (x); }
    static I truncate (F x) { return _mm_cvttps_epi32 (x); }
    static void istore (std::int32_t* p, I x) { _mm_storeu_si128 (reinterpret_cast<__m128i*> (p), x); }
    static I exponentOf (F x) { return _mm_srli_epi32 (_mm_castps_si128 (x), 23); }
    static F toFloat (I x) { return _mm_cvtepi32_ps (x); }

    static F gather (const float* base, I index)
    {
        // The indices go through memory to become scalar addresses. The aligned store faults on a
        // misaligned address, so the alignas must stay.
        alignas (16) std::int32_t k[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (k), index);
        return _mm_setr_ps (base[k[0]], base[k[1]], base[k[2]], base[k[3]]);
    }

    // Four neighbours per lane: one load of each lane's window, then a transpose.
    static void gatherWindows (const float* base, I index, F& a, F& b, F& c, F& e)
    {
        alignas (16) std::int32_t k[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (k), index);
        // Until the transpose the outputs hold rows, not columns: a is the whole window of lane 0
        // and e that of lane 3. If lane 0 has index 10, a first holds entries 9 to 12; afterwards
        // lane 0 of a, b, c and e holds entries 9, 10, 11 and 12.
        a = _mm_loadu_ps (base + k[0] - 1);
        b = _mm_loadu_ps (base + k[1] - 1);
        c = _mm_loadu_ps (base + k[2] - 1);
        e = _mm_loadu_ps (base + k[3] - 1);
        _MM_TRANSPOSE4_PS (a, b, c, e);
    }

    static void gatherPairs (const float* base, I index, F& a, F& b)
    {
        alignas (16) std::int32_t k[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (k), index);
        // Each loadPair gives one lane's two neighbours, and interleaving two of them yields a0 a1
        // b0 b1. The lower half then belongs to a and the upper half to b.
        const F low = _mm_unpacklo_ps (loadPair (base + k[0]), loadPair (base + k[1]));
        const F high = _mm_unpacklo_ps (loadPair (base + k[2]), loadPair (base + k[3]));
        a = _mm_movelh_ps (low, high);
        // The arguments are reversed compared with movelh because movehl puts the upper half of
        // its second argument into the lower lanes. Swapping them would give b2 b3 b0 b1.
        b = _mm_movehl_ps (high, low);
    }

    static bool gatherPairsNear (const float*, I, std::int32_t, F&, F&) { return false; }
    // Moves two adjacent floats as one 64-bit unit and clears the upper two lanes. No arithmetic
    // is done on the double, so the float bits stay as they are.
    static F loadPair (const float* p) { return _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (p))); }
    static F merge (F a, F b) { return _mm_or_ps (a, b); }
    static void transpose (F* r) { _MM_TRANSPOSE4_PS (r[0], r[1], r[2], r[3]); }

    static F shiftIn (F x, float firstLane)
    {
        // A left shift by four bytes moves x0 x1 x2 x3 to 0 x0 x1 x2, since lane 0 is the least
        // significant. The old top lane is lost, so read it with last if it is needed for the next
        // vector.
        const F moved = _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (x), 4));
        return _mm_move_ss (moved, _mm_set_ss (firstLane));
    }

    static float last (F x) { return _mm_cvtss_f32 (_mm_shuffle_ps (x, x, _MM_SHUFFLE (3, 3, 3, 3))); }

    static F timesTwoPi (F p)
    {
        const __m128d scale = _mm_set1_pd (twoPiDouble);
        // A register holds only two doubles, so the lanes are converted in two halves. Each
        // narrowing leaves its two floats in the lower lanes, which is why movelh can join them.
        const __m128 low = _mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (p), scale));
        const __m128 high = _mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (p, p)), scale));
        return _mm_movelh_ps (low, high);
    }
};

#if defined(__AVX2__)
// Many 256-bit instructions act on the two 128-bit halves separately. Code that moves data between
// halves, as in shiftIn and transpose, needs the explicit permutes; the SSE2 sequences cannot
// simply be widened.
struct Lanes8
{
    static constexpr int width = 8;
    using F = __m256;
    using I = __m256i;
    using M = __m256i;

    static F load (const float* p) { return _mm256_loadu_ps (p); }
    static void store (float* p, F x) { _mm256_storeu_ps (p, x); }
    static F set (float x) { return _mm256_set1_ps (x); }
    static F add (F a, F b) { return _mm256_add_ps (a, b); }
    static F sub (F a, F b) { return _mm256_sub_ps (a, b); }
    static F mul (F a, F b) { return _mm256_mul_ps (a, b); }
    static F min (F a, F b) { return _mm256_min_ps (a, b); }
    static F max (F a, F b) { return _mm256_max_ps (a, b); }
    static M less (F a, F b) { return _mm256_castps_si256 (_mm256_cmp_ps (a, b, _CMP_LT_OQ)); }
    static M lessEqual (F a, F b) { return _mm256_castps_si256 (_mm256_cmp_ps (a, b, _CMP_LE_OQ)); }
    static F onlyWhere (M m, F x) { return _mm256_and_ps (_mm256_castsi256_ps (m), x); }
    // All 32 mask bits are set when every lane is true, which reads as -1 in the signed result.
    static bool all (M m) { return _mm256_movemask_epi8 (m) == -1; }
    static bool any (M m) { return _mm256_movemask_epi8 (m) != 0; }
    static M both (M a, M b) { return _mm256_and_si256 (a, b); }
    static M either (M a, M b) { return _mm256_or_si256 (a, b); }

    static I iset (std::int32_t x) { return _mm256_set1_epi32 (x); }
    static I iota() { return _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7); }
    static I iadd (I a, I b) { return _mm256_add_epi32 (a, b); }
    static I isub (I a, I b) { return _mm256_sub_epi32 (a, b); }
    static M iequal (I a, I b) { return _mm256_cmpeq_epi32 (a, b); }
    static M igreater (I a, I b) { return _mm256_cmpgt_epi32 (a, b); }
    // The blend takes its second argument where the mask is set, hence b before a.
    static I iselect (M m, I a, I b) { return _mm256_blendv_epi8 (b, a, m); }
    static std::int32_t first (I x) { return _mm_cvtsi128_si32 (_mm256_castsi256_si128 (x)); }
    static I truncate (F x) { return _mm256_cvttps_epi32 (x); }
    static void istore (std::int32_t* p, I x) { _mm256_storeu_si256 (reinterpret_cast<__m256i*> (p), x); }
    static I exponentOf (F x) { return _mm256_srli_epi32 (_mm256_castps_si256 (x), 23); }
    static F toFloat (I x) { return _mm256_cvtepi32_ps (x); }
    static F gather (const float* base, I index) { return _mm256_i32gather_ps (base, index, 4); }

    static void gatherWindows (const float* base, I index, F& a, F& b, F& c, F& e)
    {
        alignas (32) std::int32_t k[8];
        _mm256_store_si256 (reinterpret_cast<__m256i*> (k), index);
        __m128 low[4], high[4];
        for (int r = 0; r < 4; ++r)
        {
            // Lanes 0 to 3 and 4 to 7 are transposed as separate groups of four, then joined so
            // that the lane order matches index.
            low[r] = _mm_loadu_ps (base + k[r] - 1);
            high[r] = _mm_loadu_ps (base + k[r + 4] - 1);
        }
        _MM_TRANSPOSE4_PS (low[0], low[1], low[2], low[3]);
        _MM_TRANSPOSE4_PS (high[0], high[1], high[2], high[3]);
        a = _mm256_set_m128 (high[0], low[0]);
        b = _mm256_set_m128 (high[1], low[1]);
        c = _mm256_set_m128 (high[2], low[2]);
        e = _mm256_set_m128 (high[3], low[3]);
    }

    static void gatherPairs (const float* base, I index, F& a, F& b)
    {
        alignas (32) std::int32_t k[8];
        _mm256_store_si256 (reinterpret_cast<__m256i*> (k), index);
        __m128 pairs[4];
        for (int r = 0; r < 4; ++r)
            pairs[r] = _mm_unpacklo_ps (Lanes4::loadPair (base + k[2 * r]), Lanes4::loadPair (base + k[2 * r + 1]));
        // Each entry of pairs holds a a b b for two lanes, so movelh collects the a values and
        // movehl the b values. The set function takes the upper half first, so lanes 4 to 7 come
        // before lanes 0 to 3.
        a = _mm256_set_m128 (_mm_movelh_ps (pairs[2], pairs[3]), _mm_movelh_ps (pairs[0], pairs[1]));
        b = _mm256_set_m128 (_mm_movehl_ps (pairs[3], pairs[2]), _mm_movehl_ps (pairs[1], pairs[0]));
    }

    // Indices within seven of the first: one load of eight entries and two permutes.
    static bool gatherPairsNear (const float* base, I index, std::int32_t limit, F& a, F& b)
    {
        // The window starts at the first lane's index, so that lane must hold the smallest one; a
        // smaller index elsewhere makes the call fail. On failure a and b are left unwritten and
        // the caller has to use gatherPairs.
        const std::int32_t k0 = first (index);
        const I relative = isub (index, iset (k0));
        // The load covers k0 to k0 + 7, which must lie below limit, so a limit of 0 to 7 always
        // fails. Offsets must be 0 to 6 because b uses offset + 1. With k0 = 10, index 16 has
        // offset 6 and b takes entry 17. Index 17 would need offset 8 for b, and the permute,
        // using only three bits, would wrap to entry 10.
        if (k0 < 0 || k0 > limit - 8 || ! all (both (igreater (relative, iset (-1)), igreater (iset (7), relative))))
            return false;
        const F window = _mm256_loadu_ps (base + k0);
        a = _mm256_permutevar8x32_ps (window, relative);
        b = _mm256_permutevar8x32_ps (window, iadd (relative, iset (1)));
        return true;
    }

    static F merge (F a, F b) { return _mm256_or_ps (a, b); }

    static void transpose (F* r)
    {
        // Three stages are needed because unpack and shuffle stay within 128-bit halves. After the
        // second, u[j] holds column j of rows 0 to 3 in its lower half and column j + 4 in its
        // upper half, and u[j + 4] the same for rows 4 to 7. The rows can be overwritten in the
        // last loop because they have been fully read by then.
        F t[8], u[8];
        for (int q = 0; q < 8; q += 2)
        {
            t[q] = _mm256_unpacklo_ps (r[q], r[q + 1]);
            t[q + 1] = _mm256_unpackhi_ps (r[q], r[q + 1]);
        }
        for (int q = 0; q < 8; q += 4)
        {
            u[q] = _mm256_shuffle_ps (t[q], t[q + 2], _MM_SHUFFLE (1, 0, 1, 0));
            u[q + 1] = _mm256_shuffle_ps (t[q], t[q + 2], _MM_SHUFFLE (3, 2, 3, 2));
            u[q + 2] = _mm256_shuffle_ps (t[q + 1], t[q + 3], _MM_SHUFFLE (1, 0, 1, 0));
            u[q + 3] = _mm256_shuffle_ps (t[q + 1], t[q + 3], _MM_SHUFFLE (3, 2, 3, 2));
        }
        for (int j = 0; j < 4; ++j)
        {
            // Selector 0x20 joins the two lower halves into column j, and 0x31 joins the two upper
            // halves into column j + 4.
            r[j] = _mm256_permute2f128_ps (u[j], u[j + 4], 0x20);
            r[j + 4] = _mm256_permute2f128_ps (u[j], u[j + 4], 0x31);
        }
    }

    static F shiftIn (F x, float firstLane)
    {
        // The rotation crosses the middle of the register, which a 256-bit byte shift would not.
        // It brings lane 7 round to lane 0, where the blend replaces it with firstLane.
        const F moved = _mm256_permutevar8x32_ps (x, _mm256_setr_epi32 (7, 0, 1, 2, 3, 4, 5, 6));
        return _mm256_blend_ps (moved, _mm256_set1_ps (firstLane), 1);
    }

    static float last (F x)
    {
        const __m128 high = _mm256_extractf128_ps (x, 1);
        return _mm_cvtss_f32 (_mm_shuffle_ps (high, high, _MM_SHUFFLE (3, 3, 3, 3)));
    }

    static F timesTwoPi (F p)
    {
        const __m256d scale = _mm256_set1_pd (twoPiDouble);
        const __m128 low = _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_cvtps_pd (_mm256_castps256_ps128 (p)), scale));
        const __m128 high = _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_cvtps_pd (_mm256_extractf128_ps (p, 1)), scale));
        return _mm256_set_m128 (high, low);
    }
};
#endif
#if defined(__AVX512F__) && defined(__AVX512DQ__)
// Comparisons give bit masks, one bit per lane.
struct Lanes16
{
    static constexpr int width = 16;
    using F = __m512;
    using I = __m512i;
    using M = __mmask16;

    static F load (const float* p) { return _mm512_loadu_ps (p); }
    static void store (float* p, F x) { _mm512_storeu_ps (p, x); }
    static F set (float x) { return _mm512_set1_ps (x); }
    static F add (F a, F b) { return _mm512_add_ps (a, b); }
    static F sub (F a, F b) { return _mm512_sub_ps (a, b); }
    static F mul (F a, F b) { return _mm512_mul_ps (a, b); }
    static F min (F a, F b) { return _mm512_min_ps (a, b); }
    static F max (F a, F b) { return _mm512_max_ps (a, b); }
    static M less (F a, F b) { return _mm512_cmp_ps_mask (a, b, _CMP_LT_OQ); }
    static M lessEqual (F a, F b) { return _mm512_cmp_ps_mask (a, b, _CMP_LE_OQ); }
    static F onlyWhere (M m, F x) { return _mm512_maskz_mov_ps (m, x); }
    static bool all (M m) { return m == 0xffff; }
    static bool any (M m) { return m != 0; }
    // The operands are promoted to int by the operator, so the result is cast back to the 16-bit
    // mask type.
    static M both (M a, M b) { return static_cast<M> (a & b); }
    static M either (M a, M b) { return static_cast<M> (a | b); }

    static I iset (std::int32_t x) { return _mm512_set1_epi32 (x); }
    static I iota() { return _mm512_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); }
    static I iadd (I a, I b) { return _mm512_add_epi32 (a, b); }
    static I isub (I a, I b) { return _mm512_sub_epi32 (a, b); }
    static M iequal (I a, I b) { return _mm512_cmpeq_epi32_mask (a, b); }
    static M igreater (I a, I b) { return _mm512_cmpgt_epi32_mask (a, b); }
    // As in Lanes8, the blend picks its last argument where the mask is set, so b is passed first.
    static I iselect (M m, I a, I b) { return _mm512_mask_blend_epi32 (m, b, a); }
    static std::int32_t first (I x) { return _mm_cvtsi128_si32 (_mm512_castsi512_si128 (x)); }
    static I truncate (F x) { return _mm512_cvttps_epi32 (x); }
    static void istore (std::int32_t* p, I x) { _mm512_storeu_si512 (p, x); }
    static I exponentOf (F x) { return _mm512_srli_epi32 (_mm512_castps_si512 (x), 23); }
    static F toFloat (I x) { return _mm512_cvtepi32_ps (x); }
    static F gather (const float* base, I index) { return _mm512_i32gather_ps (index, base, 4); }

    static void gatherWindows (const float* base, I index, F& a, F& b, F& c, F& e)
    {
        alignas (64) std::int32_t k[16];
        _mm512_store_si512 (k, index);
        __m128 r[4][4];
        for (int q = 0; q < 4; ++q)
        {
            // Block q handles lanes 4q to 4q + 3: after its transpose, r[q][j] holds the j-th
            // window entry of those four lanes.
            for (int j = 0; j < 4; ++j)
                r[q][j] = _mm_loadu_ps (base + k[4 * q + j] - 1);
            _MM_TRANSPOSE4_PS (r[q][0], r[q][1], r[q][2], r[q][3]);
        }
        auto join = [&r] (int j)
        {
            // The cast leaves the upper three blocks undefined, so all three inserts are needed
            // before the vector is used. Block q of the result comes from r[q][j], which keeps the
            // lane order.
            const __m512 low = _mm512_insertf32x4 (_mm512_castps128_ps512 (r[0][j]), r[1][j], 1);
            return _mm512_insertf32x4 (_mm512_insertf32x4 (low, r[2][j], 2), r[3][j], 3);
        };
        a = join (0);
        b = join (1);
        c = join (2);
        e = join (3);
    }

    static void gatherPairs (const float* base, I index, F& a, F& b)
    {
        a = _mm512_i32gather_ps (index, base, 4);
        // Moving the base by one entry reads the right-hand neighbours without changing the index
        // vector.
        b = _mm512_i32gather_ps (index, base + 1, 4);
    }

    // Indices within fourteen of the first: one load of sixteen entries and two permutes.
    static bool gatherPairsNear (const float* base, I index, std::int32_t limit, F& a, F& b)
    {
        const std::int32_t k0 = first (index);
        const I relative = isub (index, iset (k0));
        // The test of Lanes8 at twice the width: offsets must be 0 to 14 and the whole window must
        // lie below limit. With k0 = 100, index 114 is the highest accepted and b takes entry 115,
        // so limit must be at least 116.
        if (k0 < 0 || k0 > limit - 16 || ! all (both (igreater (relative, iset (-1)), igreater (iset (15), relative))))
            return false;
        const F window = _mm512_loadu_ps (base + k0);
        a = _mm512_permutexvar_ps (relative, window);
        b = _mm512_permutexvar_ps (iadd (relative, iset (1)), window);
        return true;
    }

    // This float OR, like the 256-bit insert and extract in timesTwoPi, belongs to AVX512DQ, so
    // the guard around this type has to test for more than AVX512F.
    static F merge (F a, F b) { return _mm512_or_ps (a, b); }

    // Four-by-four transposes inside each 128-bit block, then of the blocks.
    static void transpose (F* r)
    {
        F t[16], u[16];
        // The casts to double only relabel the bits, so that two neighbouring floats move as one
        // unit.
        auto low64 = [] (F a, F b) { return _mm512_castpd_ps (_mm512_unpacklo_pd (_mm512_castps_pd (a), _mm512_castps_pd (b))); };
        auto high64 = [] (F a, F b) { return _mm512_castpd_ps (_mm512_unpackhi_pd (_mm512_castps_pd (a), _mm512_castps_pd (b))); };
        for (int q = 0; q < 16; q += 2)
        {
            t[q] = _mm512_unpacklo_ps (r[q], r[q + 1]);
            t[q + 1] = _mm512_unpackhi_ps (r[q], r[q + 1]);
        }
        for (int q = 0; q < 16; q += 4)
        {
            u[q] = low64 (t[q], t[q + 2]);
            u[q + 1] = high64 (t[q], t[q + 2]);
            u[q + 2] = low64 (t[q + 1], t[q + 3]);
            u[q + 3] = high64 (t[q + 1], t[q + 3]);
        }
        for (int j = 0; j < 4; ++j)
        {
            // Here block q of u[j] holds column 4q + j for rows 0 to 3, and u[j + 4], u[j + 8] and
            // u[j + 12] hold the same for the following rows. Selector 0x44 takes blocks 0 and 1
            // of both inputs, 0xee blocks 2 and 3. So v0 and v2 carry columns j and j + 4, v1 and
            // v3 columns j + 8 and j + 12.
            const F v0 = _mm512_shuffle_f32x4 (u[j], u[j + 4], 0x44);
            const F v1 = _mm512_shuffle_f32x4 (u[j], u[j + 4], 0xee);
            const F v2 = _mm512_shuffle_f32x4 (u[j + 8], u[j + 12], 0x44);
            const F v3 = _mm512_shuffle_f32x4 (u[j + 8], u[j + 12], 0xee);
            // Selector 0x88 takes blocks 0 and 2 of each input, which all belong to the lower
            // column; 0xdd takes blocks 1 and 3, the column four further on. Rows stay in order
            // because v0 precedes v2.
            r[j] = _mm512_shuffle_f32x4 (v0, v2, 0x88);
            r[j + 4] = _mm512_shuffle_f32x4 (v0, v2, 0xdd);
            r[j + 8] = _mm512_shuffle_f32x4 (v1, v3, 0x88);
            r[j + 12] = _mm512_shuffle_f32x4 (v1, v3, 0xdd);
        }
    }

    static F shiftIn (F x, float firstLane)
    {
        // Treats x as the upper and the broadcast as the lower half of one 32-lane row and moves
        // it down by 15 lanes. Lane 0 is then the broadcast's top lane, followed by x0 to x14.
        return _mm512_castsi512_ps (_mm512_alignr_epi32 (_mm512_castps_si512 (x), _mm512_castps_si512 (_mm512_set1_ps (firstLane)), 15));
    }

    static float last (F x)
    {
        const __m128 high = _mm512_extractf32x4_ps (x, 3);
        return _mm_cvtss_f32 (_mm_shuffle_ps (high, high, _MM_SHUFFLE (3, 3, 3, 3)));
    }

    static F timesTwoPi (F p)
    {
        const __m512d scale = _mm512_set1_pd (twoPiDouble);
        const __m256 low = _mm512_cvtpd_ps (_mm512_mul_pd (_mm512_cvtps_pd (_mm512_castps512_ps256 (p)), scale));
        const __m256 high = _mm512_cvtpd_ps (_mm512_mul_pd (_mm512_cvtps_pd (_mm512_extractf32x8_ps (p, 1)), scale));
        return _mm512_insertf32x8 (_mm512_castps256_ps512 (low), high, 1);
    }
};
#endif
} // namespace
