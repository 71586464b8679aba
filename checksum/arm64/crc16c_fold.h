#pragma once
// The CRC-16 kernel of the crc16c_pmull units: PMULL folding of every whole
// block, the bytes after the last one merged into it with byte shuffles, and
// the final block reduced with multiplications (Barrett). Inputs shorter
// than a block are read with overlapping loads. No byte outside the input is
// read, and none is handled on its own. Internal linkage, as pmull_fold.h.

#include <cstring>

#include "pmull_fold.h"

namespace {

__extension__ typedef unsigned __int128 uint128;

// floor(x^n / G): the division of x_pow_mod, keeping the quotient.
constexpr std::uint64_t x_pow_div(unsigned n, std::uint64_t generator, unsigned width)
{
    const std::uint64_t top = std::uint64_t{1} << width;
    std::uint64_t remainder = 1, quotient = 0;
    for (unsigned i = 0; i < n; ++i) {
        remainder <<= 1;
        quotient <<= 1;
        if (remainder & top) {
            remainder ^= top | generator;
            quotient |= 1;
        }
    }
    return quotient;
}

uint64x2_t multiply(std::uint64_t a, std::uint64_t b)
{
    return vreinterpretq_u64_p128(vmull_p64(static_cast<poly64_t>(a), static_cast<poly64_t>(b)));
}

// T mod G for T of degree below 64. Over GF(2), with mu = floor(x^64 / G),
// floor(T / G) = floor(floor(T / x^16) * mu / x^48) exactly: the quotient of
// a sum is the sum of the quotients, and the share of x^64 mod G stays below
// x^48. The remainder is T minus that quotient times G, whose x^16 term only
// reaches bits that the mask drops.
std::uint32_t barrett(std::uint64_t t)
{
    constexpr std::uint64_t generator = direct_crc16::generator;
    constexpr std::uint64_t mu = x_pow_div(64, generator, 16);
    const uint64x2_t product = multiply(t >> 16, mu);
    const std::uint64_t quotient = vgetq_lane_u64(product, 0) >> 48 | vgetq_lane_u64(product, 1) << 16;
    return static_cast<std::uint32_t>((t ^ vgetq_lane_u64(multiply(quotient, generator), 0)) & 0xFFFF);
}

// The register that a folded block stands for: block * x^16 mod G. The
// block's halves times x^16 and x^80 mod G give less than x^80; its part from
// x^64 up times x^64 mod G brings it below x^64.
std::uint32_t reduce(uint8x16_t block)
{
    const uint64x2_t product = vreinterpretq_u64_u8(fold(block, broadcast(direct_crc16::fold_by(16)), vdupq_n_u8(0)));
    constexpr std::uint64_t x64 = carryless::x_pow_mod(64, direct_crc16::generator, 16);
    return barrett(vgetq_lane_u64(product, 0) ^ vgetq_lane_u64(multiply(vgetq_lane_u64(product, 1), x64), 0));
}

// The folded block followed by the last `tail` bytes (1 to 15) of an input
// that had at least 16, ending at `end`. Block times x^(8 tail) plus the tail
// spans more than 128 bits: the block's bytes move up by `tail` lanes, the
// tail fills the lanes freed below them (from one load of the input's last
// 16 bytes), and the block's top `tail` bytes, pushed out, stand for
// themselves times x^128 and fold onto the rest.
uint8x16_t append_tail(uint8x16_t block, const unsigned char *end, std::size_t tail)
{
    static constexpr unsigned char lane_numbers[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const uint8x16_t lanes_up = vld1q_u8(lane_numbers), shift = vdupq_n_u8(static_cast<std::uint8_t>(tail));
    // Lane i takes lane i - tail; below `tail` the index wraps past 15, and
    // TBL gives zero for an index past 15.
    const uint8x16_t from = vsubq_u8(lanes_up, shift);
    const uint8x16_t moved = vqtbl1q_u8(block, from);
    const uint8x16_t pushed_out = vqtbl1q_u8(block, vaddq_u8(from, vdupq_n_u8(16)));
    const uint8x16_t with_tail = vbslq_u8(vcltq_u8(lanes_up, shift), direct_crc16::load(end - 16), moved);
    return fold(pushed_out, broadcast(direct_crc16::fold_by(128)), with_tail);
}

template <typename Word>
Word load_big_endian(const unsigned char *at)
{
    Word word;
    std::memcpy(&word, at, sizeof word);
    if constexpr (sizeof word == 8)
        return __builtin_bswap64(word);
    else if constexpr (sizeof word == 4)
        return __builtin_bswap32(word);
    else
        return __builtin_bswap16(word);
}

// The `length` bytes (1 to 15) at `data` as one number, the first byte
// highest: two loads of the widest word that fits, overlapping in the
// middle, where both hold the same bytes.
uint128 load_short(const unsigned char *data, std::size_t length)
{
    if (length >= 8)
        return uint128{load_big_endian<std::uint64_t>(data)} << 8 * (length - 8) |
               load_big_endian<std::uint64_t>(data + length - 8);
    if (length >= 4)
        return std::uint64_t{load_big_endian<std::uint32_t>(data)} << 8 * (length - 4) |
               load_big_endian<std::uint32_t>(data + length - 4);
    if (length >= 2)
        return std::uint32_t{load_big_endian<std::uint16_t>(data)} << 8 * (length - 2) |
               load_big_endian<std::uint16_t>(data + length - 2);
    return data[0];
}

// Fewer bytes than a block: the register after the message M of n bytes is
// (direct * x^(8n) + M * x^16) mod G. Up to 6 bytes that is below x^64;
// beyond, the register enters the first two bytes of the message, which then
// stands for itself times x^16 as a folded block does.
std::uint32_t crc16c_short(std::uint32_t direct, const unsigned char *data, std::size_t length)
{
    if (length == 0)
        return direct;
    const uint128 message = load_short(data, length);
    if (length <= 6)
        return barrett(std::uint64_t{direct} << 8 * length ^ static_cast<std::uint64_t>(message) << 16);
    const uint128 block = message ^ uint128{direct} << (8 * length - 16);
    return reduce(vreinterpretq_u8_u64(
        vcombine_u64(vcreate_u64(static_cast<std::uint64_t>(block)), vcreate_u64(static_cast<std::uint64_t>(block >> 64)))));
}

std::uint32_t crc16c_fold(std::uint32_t direct, const unsigned char *data, std::size_t length)
{
    if (length < 16)
        return crc16c_short(direct, data, length);
    uint8x16_t block = fold_blocks<direct_crc16>(direct, data, length);
    if (length > 0)
        block = append_tail(block, data + length, length);
    return reduce(block);
}

} // namespace
