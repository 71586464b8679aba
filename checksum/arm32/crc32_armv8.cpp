// CRC-32 with the CRC32 instructions alone, for ARMv8 processors that run
// 32-bit code and have them but not PMULL (the Cortex-A72 of the Raspberry
// Pi 4, for one); built with -march=armv8-a+crc.
#include "crc32_instructions.h"
#include "folding.h"
#include "kernel_lists.h"

namespace {

// A CRC32W takes about twice as long to give its result as the processor
// takes to start the next, so rounds of three chains run side by side over
// three parts of `part` bytes, the first from the register, the others from
// zero, and are joined by tables: the first register moved ahead over two
// parts, the second over one, and the three added. Parts of 256 bytes, then
// of 32 for the rest, so that at most 95 bytes are left to one chain.
constexpr std::size_t chains = 3, long_part = 256, short_part = 32;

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
struct byte_tables {
    std::uint32_t at[4][256];
};

constexpr byte_tables make_ahead(std::size_t bytes)
{
    using crc = folding::crc32;
    const std::uint64_t factor = folding::x_pow_mod(static_cast<unsigned>(8 * bytes), crc::polynomial, crc::width);
    byte_tables tables{};
    for (unsigned byte = 0; byte < 4; ++byte)
        for (std::uint64_t n = 0; n < 256; ++n) {
            const std::uint64_t reg = folding::reflect(n << (8 * byte), crc::width);
            tables.at[byte][n] = static_cast<std::uint32_t>(folding::reflect(multiply_mod(reg, factor), crc::width));
        }
    return tables;
}

std::uint32_t move_ahead(const byte_tables &tables, std::uint32_t reg)
{
    return (tables.at[0][reg & 0xFF] ^ tables.at[1][(reg >> 8) & 0xFF]) ^
           (tables.at[2][(reg >> 16) & 0xFF] ^ tables.at[3][reg >> 24]);
}

template <std::size_t part>
std::uint32_t rounds(std::uint32_t reg, const unsigned char *&data, std::size_t &length)
{
    static constexpr byte_tables ahead_one_part = make_ahead(part), ahead_two_parts = make_ahead(2 * part);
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
    return crc32_words(reg, data, length);
}
