#pragma once
// The 128-bit vectors of the 32-bit ARM folding kernels, with the
// carry-less multiplication VMULL.P64 of the crypto extension, which takes
// one 64-bit half (a D register) of each operand; the mathematics is in
// ../folding.h. Each unit is built with its own architecture flags, and
// everything here has internal linkage so that each keeps its own copy.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "folding.h"

namespace tarvo::engines {

namespace {

using folding::multipliers;

// One 128-bit block in a NEON register, with the members of the 64-bit ARM
// vector128 (arm64/vectors.h) that the fold driver (../fold_driver.h) needs.
struct vector128 {
    using vector = uint8x16_t;
    static constexpr std::size_t bytes = 16;

    // The carry-less product of two 64-bit polynomials.
    static uint64x2_t multiply(std::uint64_t a, std::uint64_t b)
    {
        return vreinterpretq_u64_p128(vmull_p64(static_cast<poly64_t>(a), static_cast<poly64_t>(b)));
    }

    // Each half reversed, the halves swapped: AArch32 has no 16-lane table
    // lookup.
    static vector reverse_bytes(vector v)
    {
        const uint8x16_t reversed_halves = vrev64q_u8(v);
        return vcombine_u8(vget_high_u8(reversed_halves), vget_low_u8(reversed_halves));
    }

    static uint64x2_t broadcast(multipliers m) { return vcombine_u64(vcreate_u64(m.low), vcreate_u64(m.high)); }

    static vector exclusive_or(vector a, vector b) { return veorq_u8(a, b); }
    static vector exclusive_or(vector a, vector b, vector c) { return veorq_u8(veorq_u8(a, b), c); }

    // The two terms of block * x^D, with `by` the multipliers for D: each
    // half of the block times its own. Whole blocks left after the lanes
    // are folded one at a time.
    static constexpr std::size_t products = 2, blocks_at_once = 1;
    static void multiply(vector block, uint64x2_t by, vector *out)
    {
        const uint64x2_t halves = vreinterpretq_u64_u8(block);
        out[0] = vreinterpretq_u8_u64(vector128::multiply(vgetq_lane_u64(halves, 0), vgetq_lane_u64(by, 0)));
        out[1] = vreinterpretq_u8_u64(vector128::multiply(vgetq_lane_u64(halves, 1), vgetq_lane_u64(by, 1)));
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
