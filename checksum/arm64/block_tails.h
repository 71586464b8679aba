#pragma once
// The last partial block of an input, for the folding kernels of both ARM
// folders and both bit orders, over the vectors of either width (`Vectors`,
// the vector128 of arm64/vectors.h or arm32/vectors.h): the folded block
// followed by the input's last `tail` bytes (1 to 15), at end - tail, of an
// input of 16 bytes or more, from one load of its last 16 bytes. The block
// times x^(8 tail) plus the tail spans more than 128 bits: the block's
// bytes pushed out by the tail stand for themselves times x^128 and fold
// onto the rest with `across_block`, the multipliers of a fold by 128 bits.
// The lookup gives zero for an index past 15. No byte outside the input is
// read. Internal linkage, as the vectors.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "arm64/lanes.h"

namespace tarvo::engines {

namespace {

// Blocks as they lie in memory (a reflected CRC): the block's first `tail`
// bytes, pushed out, go to the top of a block 128 bits ahead of the rest;
// its other bytes move down, the tail after them.
template <class Vectors>
uint8x16_t append_as_loaded(uint8x16_t block, const unsigned char *end, std::size_t tail, uint64x2_t across_block)
{
    const uint8x16_t kept = vdupq_n_u8(static_cast<std::uint8_t>(16 - tail));
    const uint8x16_t pushed_out = look_up(block, vsubq_u8(lane_numbers, kept));
    const uint8x16_t moved = look_up(block, vaddq_u8(lane_numbers, vdupq_n_u8(static_cast<std::uint8_t>(tail))));
    const uint8x16_t rest = vbslq_u8(vcltq_u8(lane_numbers, kept), moved, vld1q_u8(end - 16));
    return Vectors::fold(pushed_out, across_block, rest);
}

// Blocks with their bytes reversed (a CRC of the normal order): the block's
// bytes move up by `tail` lanes, the tail, reversed, fills the lanes freed
// below them, and the block's top `tail` bytes are pushed out.
template <class Vectors>
uint8x16_t append_reversed(uint8x16_t block, const unsigned char *end, std::size_t tail, uint64x2_t across_block)
{
    const uint8x16_t shift = vdupq_n_u8(static_cast<std::uint8_t>(tail));
    const uint8x16_t from = vsubq_u8(lane_numbers, shift);
    const uint8x16_t moved = look_up(block, from);
    const uint8x16_t pushed_out = look_up(block, vaddq_u8(from, vdupq_n_u8(16)));
    const uint8x16_t rest = vbslq_u8(vcltq_u8(lane_numbers, shift), Vectors::reverse_bytes(vld1q_u8(end - 16)), moved);
    return Vectors::fold(pushed_out, across_block, rest);
}

} // namespace

} // namespace tarvo::engines
