#pragma once
// The 128-bit vectors of the 64-bit ARM folding kernels, with the
// carry-less multiplication PMULL and PMULL2; the mathematics is in
// ../folding.h. Each unit is built with its own architecture flags, and
// everything here has internal linkage so that each keeps its own copy.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "folding.h"

namespace tarvo::engines {

namespace {

using folding::multipliers;

// One 128-bit block in a NEON register, with the members of x86's xmm
// (x86/vectors.h) that the fold driver (../fold_driver.h) needs.
struct vector128 {
    using vector = uint8x16_t;
    static constexpr std::size_t bytes = 16;

    // The carry-less product of two 64-bit polynomials.
    static uint64x2_t multiply(std::uint64_t a, std::uint64_t b)
    {
        return vreinterpretq_u64_p128(vmull_p64(static_cast<poly64_t>(a), static_cast<poly64_t>(b)));
    }

    static vector reverse_bytes(vector v)
    {
        static constexpr unsigned char reverse[16] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
        return vqtbl1q_u8(v, vld1q_u8(reverse));
    }

    static uint64x2_t broadcast(multipliers m) { return vcombine_u64(vcreate_u64(m.low), vcreate_u64(m.high)); }

    static vector exclusive_or(vector a, vector b) { return veorq_u8(a, b); }

    // The XOR of three vectors: one EOR3 where the unit is built with SHA3.
    static vector exclusive_or(vector a, vector b, vector c)
    {
#if defined(__ARM_FEATURE_SHA3)
        return veor3q_u8(a, b, c);
#else
        return veorq_u8(veorq_u8(a, b), c);
#endif
    }

    // The two terms of block * x^D, with `by` the multipliers for D: each
    // half of the block times its own. Whole blocks left after the lanes
    // are folded one at a time.
    static constexpr std::size_t products = 2, blocks_at_once = 1;
    static void multiply(vector block, uint64x2_t by, vector *out)
    {
        const poly64x2_t halves = vreinterpretq_p64_u8(block), factors = vreinterpretq_p64_u64(by);
        out[0] = vreinterpretq_u8_p128(vmull_p64(vgetq_lane_p64(halves, 0), vgetq_lane_p64(factors, 0)));
        out[1] = vreinterpretq_u8_p128(vmull_high_p64(halves, factors));
    }

    // block * x^D + next.
    static vector fold(vector block, uint64x2_t by, vector next)
    {
        vector terms[products];
        multiply(block, by, terms);
        return exclusive_or(terms[0], terms[1], next);
    }
};

} // namespace

} // namespace tarvo::engines
