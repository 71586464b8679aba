#pragma once
// The vectors of the s390x kernel units: 16 bytes, big-endian, element 0
// the most significant. Internal linkage, so that only the units built with
// the vector flags have it.

#include <vecintrin.h>

#include <cstddef>
#include <cstdint>

#include "folding.h"

namespace tarvo::engines {

namespace {

using u8x16 = __vector unsigned char;
using u16x8 = __vector unsigned short;
using u32x4 = __vector unsigned int;
using u64x2 = __vector unsigned long long;

using folding::multipliers;

const u8x16 lane_numbers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// The `count` bytes (1 to 16) at `at` in the first lanes, the others zero;
// VLL reads no byte past them.
inline u8x16 load_length(const unsigned char *at, std::size_t count)
{
    return vec_load_len(at, static_cast<unsigned>(count - 1));
}

// The carry-less product of two 64-bit polynomials, as {high, low}.
inline u64x2 multiply(std::uint64_t a, std::uint64_t b) { return (u64x2)vec_gfmsum_128(u64x2{0, a}, u64x2{0, b}); }

// One 128-bit block in a vector register, with the members of x86's xmm
// (x86/vectors.h) that the fold driver (../fold_driver.h) needs.
struct vector128 {
    using vector = u8x16;
    static constexpr std::size_t bytes = 16;

    static vector reverse_bytes(vector v)
    {
        const u8x16 reverse = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
        return vec_perm(v, v, reverse);
    }

    // A fold's multipliers as a block's halves take them: the high half H
    // (element 0) first.
    static u64x2 broadcast(multipliers m) { return u64x2{m.high, m.low}; }

    // block * x^D + next, with `by` the multipliers for D: VGFMAG
    // multiplies both halves and adds the products and `next` in one.
    static vector fold(vector block, u64x2 by, vector next) { return vec_gfmsum_accum_128((u64x2)block, by, next); }

    // The same without `next`: one product, VGFMG's. Whole blocks left
    // after the lanes are folded one at a time.
    static constexpr std::size_t products = 1, blocks_at_once = 1;
    static void multiply(vector block, u64x2 by, vector *out) { out[0] = vec_gfmsum_128((u64x2)block, by); }

    static vector exclusive_or(vector a, vector b) { return a ^ b; }
    static vector exclusive_or(vector a, vector b, vector c) { return a ^ b ^ c; }
};

// A folded block followed by the last `tail` bytes (1 to 15) of an input
// that ends at `end`, with `by` the multipliers of a fold by 128 bits. The
// block's first `tail` message bytes are pushed out, 128 bits ahead of the
// rest: its other bytes moved along, with the tail after them. VLL reads the
// tail alone.
//
// Reversed (as a little-endian load has it), lane i of the block holds
// message byte 15 - i. Moving the block on by t bytes, lane i takes lane
// i - t, the first t lanes, freed, take the tail reversed, and the block's
// last t lanes are pushed out into the first t lanes of a block 128 bits
// ahead. One index, i - t mod 32, does all three.
inline u8x16 append_reversed(u8x16 block, const unsigned char *end, std::size_t tail, u64x2 by)
{
    const u8x16 from = lane_numbers - vec_splats(static_cast<unsigned char>(tail));
    const u8x16 zero = vec_splats(static_cast<unsigned char>(0));
    const u8x16 rest = vec_perm(block, vector128::reverse_bytes(load_length(end - tail, tail)), from);
    const u8x16 pushed_out = vec_perm(zero, block, from);
    return vector128::fold(pushed_out, by, rest);
}

// As loaded, lane i of the block holds message byte i. Moving the block on
// by t bytes, lane i takes lane i + t, the last t lanes, freed, take the
// tail, and the block's first t lanes are pushed out into the last t lanes
// of a block 128 bits ahead. One index, i + t, does all three.
inline u8x16 append_as_loaded(u8x16 block, const unsigned char *end, std::size_t tail, u64x2 by)
{
    const u8x16 from = lane_numbers + vec_splats(static_cast<unsigned char>(tail));
    const u8x16 zero = vec_splats(static_cast<unsigned char>(0));
    const u8x16 rest = vec_perm(block, load_length(end - tail, tail), from);
    const u8x16 pushed_out = vec_perm(zero, block, from);
    return vector128::fold(pushed_out, by, rest);
}

inline std::uint32_t total(u32x4 v) { return v[0] + v[1] + v[2] + v[3]; }

} // namespace

} // namespace tarvo::engines
