#pragma once
// The two CRCs as the 32-bit ARM folding kernels see them (the mathematics
// is in ../folding.h): CRC-16 and CRC-32's blocks as on 64-bit ARM
// (arm64/crc16c_order.h, arm64/crc32_blocks.h) over the vectors of
// vectors.h, CRC-32 with the CRC32 instructions wherever they are as fast
// as folding. Their members are those that the fold driver
// (../block_fold.h) takes, as in arm64/crc_orders.h. No byte outside the
// input is read. Built with the CRC extension; internal linkage, as
// vectors.h.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "arm32/vectors.h"
#include "arm64/crc16c_order.h"
#include "arm64/crc32_blocks.h"
#include "arm64/crc32_instructions.h"
#include "folding.h"

namespace tarvo::engines {

namespace {

struct reflected_crc32 : reflected_crc32_blocks<vector128> {
    // Below four blocks side by side a chain of CRC32W, four bytes per two
    // cycles or so, is as fast as folding, and needs no setup.
    static constexpr std::size_t fold_from = 64;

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

} // namespace tarvo::engines
