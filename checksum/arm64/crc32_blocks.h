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

#include "arm64/block_tails.h"
#include "folding.h"

namespace tarvo::engines {

namespace {

template <class Vectors>
struct reflected_crc32_blocks : folding::crc32 {
    using block_vector = Vectors;

    static uint8x16_t load(const unsigned char *at) { return vld1q_u8(at); }

    // XORed into the first four message bytes.
    static uint8x16_t initial(std::uint32_t reg) { return vreinterpretq_u8_u32(vsetq_lane_u32(reg, vdupq_n_u32(0), 0)); }

    // Its blocks as loaded (block_tails.h).
    static uint8x16_t append(uint8x16_t block, const unsigned char *end, std::size_t tail)
    {
        constexpr folding::multipliers across_block = fold_by(128);
        return append_as_loaded<Vectors>(block, end, tail, Vectors::broadcast(across_block));
    }
};

} // namespace

} // namespace tarvo::engines
