#pragma once
// The reflected CRC-32 as the folding kernels of both ARM folders load,
// start and end their blocks (the mathematics is in ../folding.h), over the
// vectors of either width: `Vectors`, the vector128 of arm64/vectors.h or
// arm32/vectors.h, with its broadcast and fold. Each folder's CRC-32 order
// (crc_orders.h) adds fold_from, reduce and short_input. No byte outside the
// input is read. Internal linkage, as the vectors.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "arm64/short_loads.h"
#include "folding.h"

namespace tarvo::engines {

namespace {

template <class Vectors>
struct reflected_crc32_blocks : folding::crc32 {
    using block_vector = Vectors;

    static uint8x16_t load(const unsigned char *at) { return vld1q_u8(at); }

    // XORed into the first four message bytes.
    static uint8x16_t initial(std::uint32_t reg) { return vreinterpretq_u8_u32(vsetq_lane_u32(reg, vdupq_n_u32(0), 0)); }

    // The block's first `tail` bytes, pushed out, go to the top of a block
    // 128 bits ahead of the rest: the block's other bytes moved down, the
    // tail after them (from one load of the input's last 16 bytes). The
    // lookup gives zero for an index past 15.
    static uint8x16_t append(uint8x16_t block, const unsigned char *end, std::size_t tail)
    {
        const uint8x16_t kept = vdupq_n_u8(static_cast<std::uint8_t>(16 - tail));
        const uint8x16_t pushed_out = look_up(block, vsubq_u8(lane_numbers, kept));
        const uint8x16_t moved = look_up(block, vaddq_u8(lane_numbers, vdupq_n_u8(static_cast<std::uint8_t>(tail))));
        const uint8x16_t rest = vbslq_u8(vcltq_u8(lane_numbers, kept), moved, load(end - 16));
        constexpr folding::multipliers across_block = fold_by(128);
        return Vectors::fold(pushed_out, Vectors::broadcast(across_block), rest);
    }
};

} // namespace

} // namespace tarvo::engines
