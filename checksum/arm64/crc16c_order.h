#pragma once
// The augmented CRC-16 as the folding kernels of both ARM folders see it
// (the mathematics is in ../folding.h), over the vectors of either width:
// `Vectors`, the vector128 of arm64/vectors.h or arm32/vectors.h, with its
// multiply, reverse_bytes, broadcast and fold. Its members are those of
// every CRC order (crc_orders.h). No byte outside the input is read.
// Internal linkage, as the vectors.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "arm64/block_tails.h"
#include "arm64/short_loads.h"
#include "folding.h"

namespace tarvo::engines {

namespace {

using folding::multipliers;

template <class Vectors>
struct augmented_crc16c_over : folding::crc16c {
    using block_vector = Vectors;

    static constexpr std::size_t fold_from = 16;

    static uint8x16_t load(const unsigned char *at) { return Vectors::reverse_bytes(vld1q_u8(at)); }

    // ahead.at[n] moves a register over n bytes, n from 0 to 16.
    static constexpr auto ahead = folding::make_multiplier_table<folding::crc16c, 17>(8);

    // R * x^128 mod G, folded into the low 32 bits of the first block.
    static uint8x16_t initial(std::uint32_t reg) { return vreinterpretq_u8_u64(Vectors::multiply(reg, ahead.at[16])); }

    // Its blocks reversed (block_tails.h).
    static uint8x16_t append(uint8x16_t block, const unsigned char *end, std::size_t tail)
    {
        constexpr multipliers across_block = fold_by(128);
        return append_reversed<Vectors>(block, end, tail, Vectors::broadcast(across_block));
    }

    // U mod G for U of degree below 64 (see folding.h).
    static std::uint32_t barrett(std::uint64_t u)
    {
        const uint64x2_t product = Vectors::multiply(u, barrett_quotient);
        const std::uint64_t quotient = vgetq_lane_u64(product, 1);
        return static_cast<std::uint32_t>((u ^ vgetq_lane_u64(Vectors::multiply(quotient, barrett_generator), 0)) & 0xFFFF);
    }

    // The two 32-bit quarters of the block's high half times x^64 and x^96
    // mod G, XORed onto the low half, leave 64 bits.
    static std::uint32_t reduce(uint8x16_t block)
    {
        constexpr multipliers by = reduce_high_half;
        const std::uint64_t high = vgetq_lane_u64(vreinterpretq_u64_u8(block), 1);
        const uint64x2_t low = Vectors::multiply(high & 0xFFFFFFFF, by.low), top = Vectors::multiply(high >> 32, by.high);
        return barrett(vgetq_lane_u64(vreinterpretq_u64_u8(block), 0) ^ vgetq_lane_u64(low, 0) ^ vgetq_lane_u64(top, 0));
    }

    // The register after the message M of n bytes is (R * x^(8n) + M) mod
    // G, R times x^(8n) mod G being below x^32. M, the bytes at the top of a
    // vector reversed, lies in its low n bytes.
    static std::uint32_t short_input(std::uint32_t reg, const unsigned char *data, std::size_t length)
    {
        const uint8x16_t message = Vectors::reverse_bytes(load_top_lanes(data, length));
        const uint64x2_t block = veorq_u64(vreinterpretq_u64_u8(message), Vectors::multiply(reg, ahead.at[length]));
        return length <= 8 ? barrett(vgetq_lane_u64(block, 0)) : reduce(vreinterpretq_u8_u64(block));
    }
};

} // namespace

} // namespace tarvo::engines
