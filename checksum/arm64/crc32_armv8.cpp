// CRC-32 with the CRC32 instructions alone, for processors that have them
// but not PMULL (the Cortex-A72 of the Raspberry Pi 4, for one).
#include "arm64/cpu.h"
#include "arm64/crc32_instructions.h"
#include "folding.h"

namespace {

// Rounds of three chains side by side (crc32_instructions.h), joined by
// tables: over parts of 512 bytes, then of 64 for the rest, so that at most
// 191 bytes are left to one chain.
constexpr std::size_t chains = 3, long_part = 512, short_part = 64;

// Moving a register ahead over n zero bytes: the XOR of one table entry for
// each of its bytes (folding.h).
using zero_bytes_table = folding::zero_bytes_table<folding::crc32>;

std::uint32_t move_ahead(const zero_bytes_table &tables, std::uint32_t reg)
{
    return (tables.at[0][reg & 0xFF] ^ tables.at[1][(reg >> 8) & 0xFF]) ^
           (tables.at[2][(reg >> 16) & 0xFF] ^ tables.at[3][reg >> 24]);
}

template <std::size_t part>
std::uint32_t rounds(std::uint32_t reg, const unsigned char *&data, std::size_t &length)
{
    static constexpr zero_bytes_table ahead_one_part = folding::make_zero_bytes_table<folding::crc32>(part),
                                     ahead_two_parts = folding::make_zero_bytes_table<folding::crc32>(2 * part);
    for (; length >= chains * part; data += chains * part, length -= chains * part) {
        const auto [first, second, third] = crc32_three_chains(reg, data, part);
        reg = move_ahead(ahead_two_parts, first) ^ move_ahead(ahead_one_part, second) ^ third;
    }
    return reg;
}

} // namespace

std::uint32_t arm64::crc32_armv8(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    reg = rounds<long_part>(reg, data, length);
    reg = rounds<short_part>(reg, data, length);
    return crc32_chain(reg, data, length);
}
