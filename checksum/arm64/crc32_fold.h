#pragma once
// The CRC-32 kernel of the crc_pmull units, built with the CRC extension:
// chunks where PMULL folding and the ARMv8 CRC32 instructions run at once,
// PMULL folding alone from eight blocks up, and the CRC32 instructions for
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

// ahead_by_words[w]: the multiplier that moves a register over w words of 8
// bytes.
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
        const uint64x2_t moved =
            veorq_u64(multiply(first, ahead_by_words[2 * words]), multiply(second, ahead_by_words[words]));
        reg = __crc32d(0, vgetq_lane_u64(moved, 0)) ^ third;
        data += chains * part;
        length -= chains * part;
    }
    return crc32_chain(reg, data, length);
}

// The register of a folded block: the block as a 16-byte message from a
// zero register.
std::uint32_t crc32_reduce(uint8x16_t block)
{
    const uint64x2_t halves = vreinterpretq_u64_u8(block);
    return __crc32d(__crc32d(0, vgetq_lane_u64(halves, 0)), vgetq_lane_u64(halves, 1));
}

// Long inputs go in chunks, where the CRC32 instructions, on the integer
// pipes, and PMULL, on the vector pipes, work at once: each pass folds 128
// bytes of the chunk's first part into eight lanes and takes five words of
// each of the three parts after it into three CRC32X chains, about as long
// as the products take. At the end of the chunk the lanes are reduced to a
// register, the four registers are moved ahead over the parts after them and
// added.
constexpr std::size_t passes = 16, words_per_pass = 5;
constexpr std::size_t folded_bytes = stride * passes, chained_bytes = 8 * words_per_pass * passes;
constexpr std::size_t chunk_bytes = folded_bytes + chains * chained_bytes;

// ahead_by_parts[p]: the multiplier that moves a register over p parts.
constexpr auto ahead_by_parts = [] {
    std::array<std::uint64_t, chains + 1> multipliers{};
    for (std::size_t parts = 1; parts < multipliers.size(); ++parts) {
        const auto bits = static_cast<unsigned>(8 * chained_bytes * parts);
        multipliers[parts] = reflected_crc32::x_pow_mod_reflected(bits - 33);
    }
    return multipliers;
}();

std::uint32_t crc32_chunk(std::uint32_t reg, const unsigned char *data)
{
    const unsigned char *chained = data + folded_bytes;
    three_registers r{0, 0, 0};
    side_by_side<reflected_crc32, lanes_wide> blocks(reg, data);
    advance_chains(r, chained, chained_bytes, 8 * words_per_pass);
    for (std::size_t pass = 1; pass < passes; ++pass) {
        blocks.fold_in(data + stride * pass);
        advance_chains(r, chained + 8 * words_per_pass * pass, chained_bytes, 8 * words_per_pass);
    }
    const uint64x2_t moved = veorq_u64(veorq_u64(multiply(crc32_reduce(blocks.narrow()), ahead_by_parts[3]),
                                                 multiply(r.first, ahead_by_parts[2])),
                                       multiply(r.second, ahead_by_parts[1]));
    return __crc32d(0, vgetq_lane_u64(moved, 0)) ^ r.third;
}

std::uint32_t crc32_fold(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    for (; length >= chunk_bytes; data += chunk_bytes, length -= chunk_bytes)
        reg = crc32_chunk(reg, data);
    if (length >= stride)
        reg = crc32_reduce(fold_blocks<reflected_crc32>(reg, data, length));
    return crc32_words(reg, data, length);
}

} // namespace
