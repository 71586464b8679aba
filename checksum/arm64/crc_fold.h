#pragma once
// The kernels of the crc_pmull units, built with the CRC extension. CRC-32:
// chunks where PMULL folding and the ARMv8 CRC32 instructions run at once,
// then the fold driver (../block_fold.h), whose CRC-32 order takes the CRC32
// instructions for inputs too short to fold and for the folded block.
// CRC-16: the fold driver alone.
// Internal linkage, as vectors.h.

#include "arm64/crc32_instructions.h"
#include "arm64/crc_orders.h"
#include "block_fold.h"

namespace tarvo::engines {

namespace {

// Long inputs go in chunks, where the CRC32 instructions, on the integer
// pipes, and PMULL, on the vector pipes, work at once: each pass folds 128
// bytes of the chunk's first part into eight lanes and takes five words of
// each of the three parts after it into three CRC32X chains, about as long
// as the products take. At the end of the chunk the lanes are reduced to a
// register, the four registers are moved ahead over the parts after them and
// added.
using widest = tier<8>;
constexpr std::size_t chains = reflected_crc32::chains, passes = 16, words_per_pass = 5;
constexpr std::size_t folded_bytes = widest::stride * passes, chained_bytes = 8 * words_per_pass * passes;
constexpr std::size_t chunk_bytes = folded_bytes + chains * chained_bytes;

// ahead_by_parts.at[p]: the multiplier that moves a register over p parts.
constexpr auto ahead_by_parts = folding::make_multiplier_table<folding::crc32, chains + 1>(8 * chained_bytes, 1);

std::uint32_t crc32_chunk(std::uint32_t reg, const unsigned char *data)
{
    const unsigned char *chained = data + folded_bytes;
    three_registers r{0, 0, 0};
    lanes_of<reflected_crc32, widest::lanes> blocks({}, reflected_crc32::initial(reg), data);
    advance_chains(r, chained, chained_bytes, 8 * words_per_pass);
    for (std::size_t pass = 1; pass < passes; ++pass) {
        blocks.fold_in(data + widest::stride * pass);
        advance_chains(r, chained + 8 * words_per_pass * pass, chained_bytes, 8 * words_per_pass);
    }
    const uint64x2_t moved =
        veorq_u64(veorq_u64(vector128::multiply(reflected_crc32::reduce(blocks.narrow()), ahead_by_parts.at[3]),
                            vector128::multiply(r.first, ahead_by_parts.at[2])),
                  vector128::multiply(r.second, ahead_by_parts.at[1]));
    return __crc32d(0, vgetq_lane_u64(moved, 0)) ^ r.third;
}

std::uint32_t crc32_fold(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    for (; length >= chunk_bytes; data += chunk_bytes, length -= chunk_bytes)
        reg = crc32_chunk(reg, data);
    return fold<reflected_crc32, widest>(reg, data, length);
}

// Eight blocks side by side from 128 bytes, four from 64.
std::uint32_t crc16c_fold(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return fold<augmented_crc16c, tier<8>, tier<4>>(reg, data, length);
}

} // namespace

} // namespace tarvo::engines
