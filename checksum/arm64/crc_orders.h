#pragma once
// The two CRCs as the 64-bit ARM folding kernels see them (the mathematics
// is in ../folding.h). Each order offers, as the x86 orders do:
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

#include "arm64/crc32_instructions.h"
#include "arm64/short_loads.h"
#include "arm64/vectors.h"
#include "folding.h"

namespace {

struct reflected_crc32 : folding::crc32 {
    // Below eight blocks the CRC32 instructions are as fast as folding, and
    // need no setup.
    static constexpr std::size_t fold_from = 128;

    static uint8x16_t load(const unsigned char *at) { return vld1q_u8(at); }

    // XORed into the first four message bytes.
    static uint8x16_t initial(std::uint32_t reg) { return vreinterpretq_u8_u32(vsetq_lane_u32(reg, vdupq_n_u32(0), 0)); }

    // The block's first `tail` bytes, pushed out, go to the top of a block
    // 128 bits ahead of the rest: the block's other bytes moved down, the
    // tail after them (from one load of the input's last 16 bytes). TBL
    // gives zero for an index past 15.
    static uint8x16_t append(uint8x16_t block, const unsigned char *end, std::size_t tail)
    {
        const uint8x16_t kept = vdupq_n_u8(static_cast<std::uint8_t>(16 - tail));
        const uint8x16_t pushed_out = vqtbl1q_u8(block, vsubq_u8(lane_numbers, kept));
        const uint8x16_t moved = vqtbl1q_u8(block, vaddq_u8(lane_numbers, vdupq_n_u8(static_cast<std::uint8_t>(tail))));
        const uint8x16_t rest = vbslq_u8(vcltq_u8(lane_numbers, kept), moved, load(end - 16));
        constexpr multipliers across_block = fold_by(128);
        return vector128::fold(pushed_out, vector128::broadcast(across_block), rest);
    }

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
                veorq_u64(multiply(first, ahead_by_words.at[2 * words]), multiply(second, ahead_by_words.at[words]));
            reg = __crc32d(0, vgetq_lane_u64(moved, 0)) ^ third;
            data += chains * part;
            length -= chains * part;
        }
        return crc32_chain(reg, data, length);
    }
};

struct augmented_crc16c : folding::crc16c {
    static constexpr std::size_t fold_from = 16;

    static uint8x16_t load(const unsigned char *at) { return vector128::reverse_bytes(vld1q_u8(at)); }

    // ahead.at[n] moves a register over n bytes, n from 0 to 16.
    static constexpr auto ahead = folding::make_multiplier_table<folding::crc16c, 17>(8);

    // R * x^128 mod G, folded into the low 32 bits of the first block.
    static uint8x16_t initial(std::uint32_t reg) { return vreinterpretq_u8_u64(multiply(reg, ahead.at[16])); }

    // Block times x^(8 tail) plus the tail spans more than 128 bits: the
    // block's bytes move up by `tail` lanes, the tail fills the lanes freed
    // below them (from one load of the input's last 16 bytes), and the
    // block's top `tail` bytes, pushed out, stand for themselves times x^128
    // and fold onto the rest. TBL gives zero for an index past 15.
    static uint8x16_t append(uint8x16_t block, const unsigned char *end, std::size_t tail)
    {
        const uint8x16_t shift = vdupq_n_u8(static_cast<std::uint8_t>(tail));
        const uint8x16_t from = vsubq_u8(lane_numbers, shift);
        const uint8x16_t moved = vqtbl1q_u8(block, from);
        const uint8x16_t pushed_out = vqtbl1q_u8(block, vaddq_u8(from, vdupq_n_u8(16)));
        const uint8x16_t rest = vbslq_u8(vcltq_u8(lane_numbers, shift), load(end - 16), moved);
        constexpr multipliers across_block = fold_by(128);
        return vector128::fold(pushed_out, vector128::broadcast(across_block), rest);
    }

    // U mod G for U of degree below 64 (see folding.h).
    static std::uint32_t barrett(std::uint64_t u)
    {
        const uint64x2_t product = multiply(u, barrett_quotient);
        const std::uint64_t quotient = vgetq_lane_u64(product, 1);
        return static_cast<std::uint32_t>((u ^ vgetq_lane_u64(multiply(quotient, barrett_generator), 0)) & 0xFFFF);
    }

    // The two 32-bit quarters of the block's high half times x^64 and x^96
    // mod G, XORed onto the low half, leave 64 bits.
    static std::uint32_t reduce(uint8x16_t block)
    {
        constexpr multipliers by = reduce_high_half;
        const std::uint64_t high = vgetq_lane_u64(vreinterpretq_u64_u8(block), 1);
        const uint64x2_t low = multiply(high & 0xFFFFFFFF, by.low), top = multiply(high >> 32, by.high);
        return barrett(vgetq_lane_u64(vreinterpretq_u64_u8(block), 0) ^ vgetq_lane_u64(low, 0) ^ vgetq_lane_u64(top, 0));
    }

    // The register after the message M of n bytes is (R * x^(8n) + M) mod
    // G, R times x^(8n) mod G being below x^32. M, the bytes at the top of a
    // vector reversed, lies in its low n bytes.
    static std::uint32_t short_input(std::uint32_t reg, const unsigned char *data, std::size_t length)
    {
        const uint8x16_t message = vector128::reverse_bytes(load_top_lanes(data, length));
        const uint64x2_t block = veorq_u64(vreinterpretq_u64_u8(message), multiply(reg, ahead.at[length]));
        return length <= 8 ? barrett(vgetq_lane_u64(block, 0)) : reduce(vreinterpretq_u8_u64(block));
    }
};

} // namespace
