#pragma once
// The CRC-32 kernel of the crc32_pmull units, built with the CRC extension:
// PMULL folding from eight blocks up, the ARMv8 CRC32 instructions for
// shorter inputs, for the folded block and for the bytes after it, where
// they are as fast as folding one block at a time and need no setup.
// Internal linkage, as pmull_fold.h.

#include <array>

#include "crc32_instructions.h"
#include "pmull_fold.h"

namespace {

// Inputs shorter than the folding stride: from 48 bytes three chains side by
// side (crc32_instructions.h), joined by carry-less products: r times
// x^(8n) mod G is CRC32X from zero of r times x^(8n-33) mod G, reflected, by
// the rule of the fold multipliers.
constexpr std::size_t chains = 3, least_words_per_chain = 2;

// ahead_by_words[w]: the multiplier that moves a register over w words of 8 bytes.
constexpr auto ahead_by_words = [] {
    std::array<std::uint64_t, 2 * (stride / (chains * 8)) + 1> multipliers{};
    for (unsigned words = 1; words < multipliers.size(); ++words)
        multipliers[words] = reflected_crc32::x_pow_mod_reflected(64 * words - 33);
    return multipliers;
}();

std::uint32_t crc32_words(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    if (length >= chains * 8 * least_words_per_chain) {
        const std::size_t words = length / (chains * 8), part = 8 * words;
        const auto [first, second, third] = crc32_three_chains(reg, data, part);
        const uint64x2_t moved = veorq_u64(multiply(first, ahead_by_words[2 * words]), multiply(second, ahead_by_words[words]));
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
