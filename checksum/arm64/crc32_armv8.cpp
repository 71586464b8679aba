// CRC-32 with the CRC32 instructions alone, for processors that have them
// but not PMULL (the Cortex-A72 of the Raspberry Pi 4, for one); built with
// -march=armv8-a+crc.
#include <array>

#include "crc32_instructions.h"
#include "folding.h"
#include "kernel_lists.h"

namespace {

// Rounds of three chains side by side (crc32_instructions.h), joined by
// tables: over parts of 512 bytes, then of 64 for the rest, so that at most
// 191 bytes are left to one chain.
constexpr std::size_t chains = 3, long_part = 512, short_part = 64;

// a * b mod G, both below x^32, in natural order: b's bits from the top,
// doubling the sum before each.
constexpr std::uint64_t multiply_mod(std::uint64_t a, std::uint64_t b)
{
    using crc = folding::crc32;
    constexpr std::uint64_t top = std::uint64_t{1} << crc::width;
    std::uint64_t product = 0;
    for (unsigned bit = crc::width; bit-- > 0;) {
        product <<= 1;
        if (product & top)
            product ^= top | crc::polynomial;
        if ((b >> bit) & 1)
            product ^= a;
    }
    return product;
}

// Moving a register ahead over n zero bytes multiplies it by x^(8n) mod G, a
// linear map: one table for each byte of the register (reflected, as it is
// held), whose entries are XORed.
using byte_tables = std::array<std::array<std::uint32_t, 256>, 4>;

constexpr byte_tables make_ahead(std::size_t bytes)
{
    using crc = folding::crc32;
    const std::uint64_t factor = folding::x_pow_mod(static_cast<unsigned>(8 * bytes), crc::polynomial, crc::width);
    byte_tables tables{};
    for (unsigned byte = 0; byte < 4; ++byte)
        for (std::uint64_t n = 0; n < 256; ++n) {
            const std::uint64_t reg = folding::reflect(n << (8 * byte), crc::width);
            tables[byte][n] = static_cast<std::uint32_t>(folding::reflect(multiply_mod(reg, factor), crc::width));
        }
    return tables;
}

std::uint32_t move_ahead(const byte_tables &tables, std::uint32_t reg)
{
    return (tables[0][reg & 0xFF] ^ tables[1][(reg >> 8) & 0xFF]) ^
           (tables[2][(reg >> 16) & 0xFF] ^ tables[3][reg >> 24]);
}

template <std::size_t part>
std::uint32_t rounds(std::uint32_t reg, const unsigned char *&data, std::size_t &length)
{
    static constexpr byte_tables ahead_one_part = make_ahead(part), ahead_two_parts = make_ahead(2 * part);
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
