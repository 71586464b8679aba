#pragma once
// The CRC-16 kernel of the crc_pmull units: PMULL folding of every whole
// block, the bytes after the last one merged into it with byte shuffles, and
// the final block reduced with multiplications (Barrett), all with the
// multipliers of ../folding.h. Inputs shorter than a block are read with
// overlapping loads (short_loads.h). No byte outside the input is read, and
// no byte is taken on its own. Internal linkage, as pmull_fold.h.

#include "pmull_fold.h"
#include "short_loads.h"

namespace {

// U mod G for U of degree below 64 (see folding.h).
std::uint32_t barrett(std::uint64_t u)
{
    const uint64x2_t product = multiply(u, augmented_crc16c::barrett_quotient);
    const std::uint64_t quotient = vgetq_lane_u64(product, 1);
    return static_cast<std::uint32_t>((u ^ vgetq_lane_u64(multiply(quotient, augmented_crc16c::barrett_generator), 0)) &
                                      0xFFFF);
}

// The register that a folded block B stands for, B mod G: the two 32-bit
// quarters of its high half times x^64 and x^96 mod G, XORed onto the low
// half, leave 64 bits.
std::uint32_t crc16c_reduce(uint8x16_t block)
{
    constexpr multipliers by = augmented_crc16c::reduce_high_half;
    const std::uint64_t high = vgetq_lane_u64(vreinterpretq_u64_u8(block), 1);
    const uint64x2_t low = multiply(high & 0xFFFFFFFF, by.low), top = multiply(high >> 32, by.high);
    return barrett(vgetq_lane_u64(vreinterpretq_u64_u8(block), 0) ^ vgetq_lane_u64(low, 0) ^ vgetq_lane_u64(top, 0));
}

// The folded block followed by the last `tail` bytes (1 to 15) of an input
// that had at least 16, ending at `end`. Block times x^(8 tail) plus the tail
// spans more than 128 bits: the block's bytes move up by `tail` lanes, the
// tail fills the lanes freed below them (from one load of the input's last
// 16 bytes), and the block's top `tail` bytes, pushed out, stand for
// themselves times x^128 and fold onto the rest.
uint8x16_t append_tail(uint8x16_t block, const unsigned char *end, std::size_t tail)
{
    const uint8x16_t shift = vdupq_n_u8(static_cast<std::uint8_t>(tail));
    // Lane i takes lane i - tail; below `tail` the index wraps past 15, and
    // TBL gives zero for an index past 15.
    const uint8x16_t from = vsubq_u8(lane_numbers, shift);
    const uint8x16_t moved = vqtbl1q_u8(block, from);
    const uint8x16_t pushed_out = vqtbl1q_u8(block, vaddq_u8(from, vdupq_n_u8(16)));
    const uint8x16_t with_tail = vbslq_u8(vcltq_u8(lane_numbers, shift), augmented_crc16c::load(end - 16), moved);
    constexpr multipliers across_block = augmented_crc16c::fold_by(128);
    return fold(pushed_out, broadcast(across_block), with_tail);
}

// Fewer bytes than a block: the register after the message M of n bytes is
// (R * x^(8n) + M) mod G, R times x^(8n) mod G being below x^32. M, the
// bytes at the top of a vector reversed, lies in its low n bytes.
std::uint32_t crc16c_short(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    if (length == 0)
        return reg;
    const uint8x16_t message = augmented_crc16c::reverse_bytes(load_top_lanes(data, length));
    const uint64x2_t block = veorq_u64(vreinterpretq_u64_u8(message), multiply(reg, augmented_crc16c::ahead[length]));
    return length <= 8 ? barrett(vgetq_lane_u64(block, 0)) : crc16c_reduce(vreinterpretq_u8_u64(block));
}

std::uint32_t crc16c_fold(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    if (length < 16)
        return crc16c_short(reg, data, length);
    uint8x16_t block = fold_blocks<augmented_crc16c>(reg, data, length);
    if (length > 0)
        block = append_tail(block, data + length, length);
    return crc16c_reduce(block);
}

} // namespace
