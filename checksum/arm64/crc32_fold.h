#pragma once
// The CRC-32 kernel of the crc32_pmull units, built with the CRC extension:
// PMULL folding from eight blocks up, the ARMv8 CRC32 instructions for
// shorter inputs, for the folded block and for the bytes after it, where
// they are as fast as folding one block at a time and need no setup.
// Internal linkage, as pmull_fold.h.

#include <arm_acle.h>

#include <array>

#include "little_endian.h"
#include "pmull_fold.h"

namespace {

// The CRC32 instructions divide by exactly the CRC-32/ISO-HDLC polynomial,
// reflected, and do not invert: eight bytes per CRC32X, and at most one
// CRC32W, CRC32H and CRC32B for the last seven.
std::uint32_t crc32_chain(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    for (; length >= 8; data += 8, length -= 8)
        reg = __crc32d(reg, load_little_endian<std::uint64_t>(data));
    if (length & 4) {
        reg = __crc32w(reg, load_little_endian<std::uint32_t>(data));
        data += 4;
    }
    if (length & 2) {
        reg = __crc32h(reg, load_little_endian<std::uint16_t>(data));
        data += 2;
    }
    if (length & 1)
        reg = __crc32b(reg, *data);
    return reg;
}

// Inputs shorter than the folding stride. A CRC32X takes about three times
// as long to give its result as the processor takes to start the next, so
// from 48 bytes three chains run side by side over three equal parts, the
// second and third from a zero register; the register of the first is then
// moved ahead over the second and third parts, and that of the second over
// the third, each by a carry-less product (r times x^(8n) mod G is CRC32X
// from zero of r times x^(8n-33) mod G, reflected, by the rule of the fold
// multipliers), and the three are added.
constexpr std::size_t chains = 3, least_words_per_chain = 2;

// ahead[w]: the multiplier that moves a register over w words of 8 bytes.
constexpr auto ahead = [] {
    std::array<std::uint64_t, 2 * (stride / (chains * 8)) + 1> multipliers{};
    for (unsigned words = 1; words < multipliers.size(); ++words)
        multipliers[words] = reflected_crc32::x_pow_mod_reflected(64 * words - 33);
    return multipliers;
}();

std::uint32_t crc32_words(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    if (length >= chains * 8 * least_words_per_chain) {
        const std::size_t words = length / (chains * 8), part = 8 * words;
        std::uint32_t second = 0, third = 0;
        for (std::size_t at = 0; at < part; at += 8) {
            reg = __crc32d(reg, load_little_endian<std::uint64_t>(data + at));
            second = __crc32d(second, load_little_endian<std::uint64_t>(data + part + at));
            third = __crc32d(third, load_little_endian<std::uint64_t>(data + 2 * part + at));
        }
        const uint64x2_t moved = veorq_u64(multiply(reg, ahead[2 * words]), multiply(second, ahead[words]));
        reg = __crc32d(0, vgetq_lane_u64(moved, 0)) ^ third;
        data += chains * part;
        length -= chains * part;
    }
    return crc32_chain(reg, data, length);
}

std::uint32_t crc32_fold(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    if (length < stride)
        return crc32_words(reg, data, length);
    const uint64x2_t block = vreinterpretq_u64_u8(fold_blocks<reflected_crc32>(reg, data, length));
    // The block as a 16-byte message from a zero register.
    reg = __crc32d(__crc32d(0, vgetq_lane_u64(block, 0)), vgetq_lane_u64(block, 1));
    return crc32_words(reg, data, length);
}

} // namespace
