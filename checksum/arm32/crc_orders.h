#pragma once
// The two CRCs as the 32-bit ARM folding kernels see them (the mathematics
// is in ../folding.h): CRC-16 as on 64-bit ARM (arm64/crc16c_order.h) over
// the vectors of vectors.h, CRC-32 with the CRC32 instructions wherever they
// are as fast as folding. Their members are those that the fold driver
// (../block_fold.h) takes, as in arm64/crc_orders.h. No byte outside the
// input is read. Built with the CRC extension; internal linkage, as
// vectors.h.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "arm32/vectors.h"
#include "arm64/crc16c_order.h"
#include "arm64/crc32_instructions.h"
#include "arm64/short_loads.h"
#include "folding.h"

namespace {

struct reflected_crc32 : folding::crc32 {
    using block_vector = vector128;

    // Below four blocks side by side a chain of CRC32W, four bytes per two
    // cycles or so, is as fast as folding, and needs no setup.
    static constexpr std::size_t fold_from = 64;

    static uint8x16_t load(const unsigned char *at) { return vld1q_u8(at); }

    // XORed into the first four message bytes.
    static uint8x16_t initial(std::uint32_t reg) { return vreinterpretq_u8_u32(vsetq_lane_u32(reg, vdupq_n_u32(0), 0)); }

    // The block's first `tail` bytes, pushed out, go to the top of a block
    // 128 bits ahead of the rest: the block's other bytes moved down, the
    // tail after them (from one load of the input's last 16 bytes).
    static uint8x16_t append(uint8x16_t block, const unsigned char *end, std::size_t tail)
    {
        const uint8x16_t kept = vdupq_n_u8(static_cast<std::uint8_t>(16 - tail));
        const uint8x16_t pushed_out = look_up(block, vsubq_u8(lane_numbers, kept));
        const uint8x16_t moved = look_up(block, vaddq_u8(lane_numbers, vdupq_n_u8(static_cast<std::uint8_t>(tail))));
        const uint8x16_t rest = vbslq_u8(vcltq_u8(lane_numbers, kept), moved, load(end - 16));
        constexpr multipliers across_block = fold_by(128);
        return vector128::fold(pushed_out, vector128::broadcast(across_block), rest);
    }

    // The block as a 16-byte message from a zero register.
    static std::uint32_t reduce(uint8x16_t block)
    {
        const uint32x4_t words = vreinterpretq_u32_u8(block);
        const std::uint32_t low = __crc32w(__crc32w(0, vgetq_lane_u32(words, 0)), vgetq_lane_u32(words, 1));
        return __crc32w(__crc32w(low, vgetq_lane_u32(words, 2)), vgetq_lane_u32(words, 3));
    }

    static std::uint32_t short_input(std::uint32_t reg, const unsigned char *data, std::size_t length)
    {
        return crc32_chain(reg, data, length);
    }
};

using augmented_crc16c = augmented_crc16c_over<vector128>;

} // namespace
