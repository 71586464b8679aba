#pragma once
// The 128-bit vectors of the 32-bit ARM folding kernels, with the
// carry-less multiplication VMULL.P64 of the crypto extension, which takes
// one 64-bit half (a D register) of each operand; the mathematics is in
// ../folding.h. Each unit is built with its own architecture flags, and
// everything here has internal linkage so that each keeps its own copy.

#include <arm_neon.h>

#include <cstdint>

#include "folding.h"

namespace tarvo::engines {

namespace {

using folding::multipliers;

// One 128-bit block in a NEON register, with the members of the 64-bit ARM
// vector128 (arm64/vectors.h) that the folding needs.
struct vector128 {
    using vector = uint8x16_t;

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

    // block * x^D + next, with `by` the multipliers for D: each half of the
    // block times its own.
    static vector fold(vector block, uint64x2_t by, vector next)
    {
        const uint64x2_t halves = vreinterpretq_u64_u8(block);
        const uint64x2_t low = vector128::multiply(vgetq_lane_u64(halves, 0), vgetq_lane_u64(by, 0));
        const uint64x2_t high = vector128::multiply(vgetq_lane_u64(halves, 1), vgetq_lane_u64(by, 1));
        return veorq_u8(vreinterpretq_u8_u64(veorq_u64(low, high)), next);
    }
};

} // namespace

} // namespace tarvo::engines
