// CRC-32 with the CRC32 instructions alone, for ARMv8 processors that run
// 32-bit code and have them but not PMULL (the Cortex-A72 of the Raspberry
// Pi 4, for one).
#include "arm32/cpu.h"
#include "arm32/crc32_instructions.h"
#include "folding.h"

namespace {

// A CRC32W takes about twice as long to give its result as the processor
// takes to start the next, so rounds of three chains run side by side over
// three parts of `part` bytes, the first from the register, the others from
// zero, and are joined by tables: the first register moved ahead over two
// parts, the second over one, and the three added. Parts of 256 bytes, then
// of 32 for the rest, so that at most 95 bytes are left to one chain.
constexpr std::size_t chains = 3, long_part = 256, short_part = 32;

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
        std::uint32_t first = reg, second = 0, third = 0;
        for (const unsigned char *at = data, *end = data + part; at != end; at += 4) {
            first = __crc32w(first, load_little_endian<std::uint32_t>(at));
            second = __crc32w(second, load_little_endian<std::uint32_t>(at + part));
            third = __crc32w(third, load_little_endian<std::uint32_t>(at + 2 * part));
        }
        reg = move_ahead(ahead_two_parts, first) ^ move_ahead(ahead_one_part, second) ^ third;
    }
    return reg;
}

} // namespace

std::uint32_t arm32::crc32_armv8(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    reg = rounds<long_part>(reg, data, length);
    reg = rounds<short_part>(reg, data, length);
    return crc32_chain(reg, data, length);
}
