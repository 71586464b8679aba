#pragma once
// Byte lanes picked by index, for the vector kernels of both ARM folders,
// 64-bit and 32-bit: the lane numbers and a lookup of lanes that gives zero
// past the last. Internal linkage, so that each unit keeps its own copy
// built with its own flags.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

namespace tarvo::engines {

namespace {

const uint8x16_t lane_numbers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Lane i of the result is lane index[i] of `table`, or zero where index[i]
// is past 15: one TBL on 64-bit ARM; 32-bit ARM has VTBL alone, eight lanes
// from a table of two halves, taken once for each half of the index.
inline uint8x16_t look_up(uint8x16_t table, uint8x16_t index)
{
#if defined(__aarch64__)
    return vqtbl1q_u8(table, index);
#else
    const uint8x8x2_t halves = {{vget_low_u8(table), vget_high_u8(table)}};
    return vcombine_u8(vtbl2_u8(halves, vget_low_u8(index)), vtbl2_u8(halves, vget_high_u8(index)));
#endif
}

// The lanes of `v` moved up by `count` (0 to 16), zeros below them.
inline uint8x16_t move_up(uint8x16_t v, std::size_t count)
{
    return look_up(v, vsubq_u8(lane_numbers, vdupq_n_u8(static_cast<std::uint8_t>(count))));
}

} // namespace

} // namespace tarvo::engines
