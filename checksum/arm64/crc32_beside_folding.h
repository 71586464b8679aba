#pragma once
// CRC-32 or CRC-32C with its CRC32 instructions beside the reflected
// family's PMULL folding, for the crc32_pmull units, built with the CRC
// extension and PMULL. The folding part is the family's kernel over the
// `constants` it is given (those of the CRC the instructions divide by);
// only the chains and the joining of the registers name the CRC, through
// the steps of crc32_instructions.h. Internal linkage, as vectors.h.

#include <arm_acle.h>
#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "arm64/crc32_instructions.h"
#include "arm64/family_kernels.h"
#include "folding.h"

namespace tarvo::engines {

namespace {

// Long inputs go in chunks, where the CRC32 instructions, on the integer
// pipes, and PMULL, on the vector pipes, work at once: each pass folds 128
// bytes of the chunk's first part into eight lanes and takes five words of
// each of the three parts after it into three CRC32X chains, about as long
// as the products take. At the end of the chunk the lanes are reduced to a
// register, the four registers are moved ahead over the parts after them
// and added.
using widest = lanes_of<reflected_family_over<vector128>, 8>;
constexpr std::size_t chains = 3, passes = 16, words_per_pass = 5;
constexpr std::size_t folded_bytes = widest::stride * passes, chained_bytes = 8 * words_per_pass * passes;
constexpr std::size_t chunk_bytes = folded_bytes + chains * chained_bytes;

// The multiplier that moves a register over `bytes`: a reflected product
// comes out as a * b * x, and CRC32X from a zero register multiplies by
// x^32 as it divides, so r * x^(8 bytes) mod G is CRC32X of r times
// x^(8 bytes - 33) mod G, reflected.
template <class Steps>
constexpr std::uint64_t ahead_by_bytes(std::size_t bytes)
{
    using crc = typename Steps::crc;
    return folding::reflect(folding::x_pow_mod(8 * bytes - 33, crc::polynomial, crc::width), crc::width);
}

// ahead_by_parts<Steps>[p]: the multiplier that moves a register over p
// parts.
template <class Steps>
constexpr std::uint64_t ahead_by_parts[chains + 1] = {0, ahead_by_bytes<Steps>(chained_bytes),
                                                      ahead_by_bytes<Steps>(2 * chained_bytes),
                                                      ahead_by_bytes<Steps>(3 * chained_bytes)};

// The register after one chunk at `data`.
template <class Steps>
std::uint32_t crc32_chunk(const reflected_family_over<vector128> &order, std::uint32_t reg, const unsigned char *data)
{
    const unsigned char *chained = data + folded_bytes;
    three_registers r{0, 0, 0};
    widest blocks(order, order.initial(reg), data);
    advance_chains<Steps>(r, chained, chained_bytes, 8 * words_per_pass);
    for (std::size_t pass = 1; pass < passes; ++pass) {
        blocks.fold_in(data + widest::stride * pass);
        advance_chains<Steps>(r, chained + 8 * words_per_pass * pass, chained_bytes, 8 * words_per_pass);
    }
    constexpr const std::uint64_t *ahead = ahead_by_parts<Steps>;
    const uint64x2_t moved = veorq_u64(veorq_u64(vector128::multiply(order.reduce(blocks.narrow()), ahead[3]),
                                                 vector128::multiply(r.first, ahead[2])),
                                       vector128::multiply(r.second, ahead[1]));
    return Steps::eight(0, vgetq_lane_u64(moved, 0)) ^ r.third;
}

// The reflected family's register of a CRC of 32 bits is the 32-bit
// register itself: chunks while they last, then the family's folding, or
// the CRC32 instructions for the last few bytes.
template <class Steps>
std::uint64_t crc32_beside_folding(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                   std::size_t length)
{
    const reflected_family_over<vector128> order{{constants}};
    auto crc = static_cast<std::uint32_t>(reg);
    for (; length >= chunk_bytes; data += chunk_bytes, length -= chunk_bytes)
        crc = crc32_chunk<Steps>(order, crc, data);
    if (length < 16)
        return crc32_chain<Steps>(crc, data, length);
    return fold_family<reflected_family_over<vector128>, tier<8>, tier<4>>(order, crc, data, length);
}

} // namespace

} // namespace tarvo::engines
