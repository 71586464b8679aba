#pragma once
// The two CRCs as the 64-bit ARM folding kernels see them (the mathematics
// is in ../folding.h), CRC-16 as both ARM folders have it (crc16c_order.h),
// CRC-32's blocks too (crc32_blocks.h). Each order offers, as the x86 orders
// do:
//   block_vector                   its vectors, for ../block_fold.h;
//   fold_from                      the shortest input that is folded;
//   load(at)                       the 16 bytes at `at` as the folding wants
//                                  them: as they lie for CRC-32, reversed
//                                  for CRC-16;
//   initial(reg)                   the register as a block, XORed into the
//                                  first block;
//   append(block, end, tail)       the folded block followed by the last
//                                  `tail` bytes (1 to 15) of an input, at
//                                  end - tail, that had 16 bytes at least;
//   reduce(block)                  the register that a folded block stands
//                                  for;
//   short_input(reg, data, length) the register after 1 to fold_from - 1
//                                  bytes.
// No byte outside the input is read. Built with the CRC extension (CRC-32
// takes the CRC32 instructions wherever they are as fast as folding);
// internal linkage, as vectors.h.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "arm64/crc16c_order.h"
#include "arm64/crc32_blocks.h"
#include "arm64/crc32_instructions.h"
#include "arm64/vectors.h"
#include "folding.h"

namespace tarvo::engines {

namespace {

struct reflected_crc32 : reflected_crc32_blocks<vector128> {
    // Below eight blocks the CRC32 instructions are as fast as folding, and
    // need no setup.
    static constexpr std::size_t fold_from = 128;

    // The block as a 16-byte message from a zero register.
    static std::uint32_t reduce(uint8x16_t block)
    {
        const uint64x2_t halves = vreinterpretq_u64_u8(block);
        return __crc32d(__crc32d(0, vgetq_lane_u64(halves, 0)), vgetq_lane_u64(halves, 1));
    }

    // From 48 bytes three chains side by side (crc32_instructions.h), joined
    // by carry-less products: r times x^(8n) mod G is CRC32X from zero of r
    // times ahead_by(8n).
    static constexpr std::size_t chains = 3, least_words_per_chain = 2;

    // ahead_by_words.at[w]: the multiplier that moves a register over w
    // words of 8 bytes.
    static constexpr auto ahead_by_words =
        folding::make_multiplier_table<folding::crc32, 2 * (fold_from / (chains * 8)) + 1>(64, 1);

    static std::uint32_t short_input(std::uint32_t reg, const unsigned char *data, std::size_t length)
    {
        if (length >= chains * 8 * least_words_per_chain) {
            const std::size_t words = length / (chains * 8), part = 8 * words;
            const auto [first, second, third] = crc32_three_chains(reg, data, part);
            const uint64x2_t moved =
                veorq_u64(vector128::multiply(first, ahead_by_words.at[2 * words]), vector128::multiply(second, ahead_by_words.at[words]));
            reg = __crc32d(0, vgetq_lane_u64(moved, 0)) ^ third;
            data += chains * part;
            length -= chains * part;
        }
        return crc32_chain(reg, data, length);
    }
};

using augmented_crc16c = augmented_crc16c_over<vector128>;

} // namespace

} // namespace tarvo::engines
