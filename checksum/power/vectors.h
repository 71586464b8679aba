#pragma once
// The 128-bit vectors of the POWER kernels (VMX and VSX), with the
// carry-less multiply-sum VPMSUMD for the folding; the mathematics is in
// ../folding.h. Each unit is built with its own flags, and everything here
// has internal linkage so that each keeps its own copy.
//
// In little-endian mode a vector loaded from memory holds its 16 bytes as
// one little-endian 128-bit number, element 0 its low 64 bits, as the x86
// kernels have it. VPMSUMD multiplies the low halves of its operands and
// the high halves and adds the two products: the two products of a fold in
// one instruction.

#include <altivec.h>

#include <cstddef>
#include <cstdint>

#include "folding.h"

namespace tarvo::engines {

namespace {

using folding::multipliers;
using vector_u8 = __vector unsigned char;
using vector_u32 = __vector unsigned int;
using vector_u64 = __vector unsigned long long;

const vector_u8 lane_numbers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const vector_u64 zero = {0, 0};

inline vector_u64 as_u64(vector_u8 v) { return reinterpret_cast<vector_u64>(v); }
inline vector_u8 as_u8(vector_u64 v) { return reinterpret_cast<vector_u8>(v); }

// The low halves of a and b multiplied, the high halves multiplied, and the
// two carry-less products added.
inline vector_u64 multiply_sum(vector_u64 a, vector_u64 b) { return reinterpret_cast<vector_u64>(vec_pmsum_be(a, b)); }

// One 128-bit block in a vector register, with the members of arm64's
// vector128 (arm64/vectors.h) that the fold driver (../fold_driver.h)
// needs.
struct vector128 {
    using vector = vector_u64;
    static constexpr std::size_t bytes = 16;

    // The 16 bytes at `at` as they lie.
    static vector load(const unsigned char *at) { return as_u64(vec_xl(0, at)); }

    // The same bytes in big-endian element order: reversed, from one load
    // and one permutation on POWER8, where a plain load and a reversal take
    // two.
    static vector load_reversed(const unsigned char *at) { return as_u64(vec_xl_be(0, at)); }

    static vector broadcast(multipliers m) { return vector{m.low, m.high}; }

    // block * x^D + next, with `by` the multipliers for D.
    static vector fold(vector block, vector by, vector next) { return multiply_sum(block, by) ^ next; }

    // The same without `next`: one product, VPMSUMD's. Whole blocks left
    // after the lanes are folded three at a time, the products of each
    // step side by side.
    static constexpr std::size_t products = 1, blocks_at_once = 3;
    static void multiply(vector block, vector by, vector *out) { out[0] = multiply_sum(block, by); }

    static vector exclusive_or(vector a, vector b) { return a ^ b; }
    static vector exclusive_or(vector a, vector b, vector c) { return a ^ b ^ c; }
};

// Byte k of a vector taken from byte k + shift of the 32 bytes of `low`
// followed by `high`: the control of a shift by `shift` bytes (0 to 16)
// towards lane 0, and the lanes that came from `high`.
struct byte_shift {
    vector_u8 control, from_high;

    explicit byte_shift(std::size_t shift)
        : control(lane_numbers + vec_splats(static_cast<unsigned char>(shift))),
          from_high(reinterpret_cast<vector_u8>(vec_cmpgt(control, vec_splats(static_cast<unsigned char>(15)))))
    {
    }

    vector_u64 apply(vector_u64 low, vector_u64 high) const { return as_u64(vec_perm(as_u8(low), as_u8(high), control)); }
};

// A folded block followed by the last `tail` bytes (1 to 15) of an input,
// `last` its last 16 bytes loaded as the block was, with `by` the
// multipliers of a fold by 128 bits. The block's first `tail` bytes are
// pushed out, 128 bits ahead of the rest: its other bytes moved along, with
// the tail after them.
//
// As loaded, the first bytes lie at the bottom and move down.
inline vector_u64 append_as_loaded(vector_u64 block, vector_u64 last, std::size_t tail, vector_u64 by)
{
    const byte_shift down(tail);
    const vector_u64 pushed_out = down.apply(zero, block);
    const vector_u64 rest = vec_sel(down.apply(block, block), last, as_u64(down.from_high));
    return vector128::fold(pushed_out, by, rest);
}

// Reversed, the first bytes lie at the top, and the tail enters at the
// bottom.
inline vector_u64 append_reversed(vector_u64 block, vector_u64 last, std::size_t tail, vector_u64 by)
{
    const byte_shift up(16 - tail);
    const vector_u64 pushed_out = up.apply(block, zero);
    const vector_u64 rest = vec_sel(last, up.apply(block, block), as_u64(up.from_high));
    return vector128::fold(pushed_out, by, rest);
}

} // namespace

} // namespace tarvo::engines
