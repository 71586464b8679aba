#pragma once
// The lookup table of the reflected CRC-32 (CRC-32/ISO-HDLC), built at
// compile time from the polynomial, so the table cannot drift from it.

#include <array>
#include <cstdint>

namespace crc32_definition {

// x^32 + x^26 + x^23 + x^22 + x^16 + x^12 + x^11 + x^10 + x^8 + x^7 + x^5
// + x^4 + x^2 + x + 1, with x^32 implied.
inline constexpr std::uint32_t polynomial = 0x04C11DB7;

constexpr std::uint32_t reverse_bits(std::uint32_t value)
{
    std::uint32_t reversed = 0;
    for (int bit = 0; bit < 32; ++bit) {
        reversed = (reversed << 1) | (value & 1);
        value >>= 1;
    }
    return reversed;
}

// The CRC is computed least significant bit first, so the register shifts
// right and uses the polynomial with its bits in reverse order (0xEDB88320).
inline constexpr std::uint32_t reflected_polynomial = reverse_bits(polynomial);

// Entry n: the byte n shifted through the register, one bit at a time.
constexpr std::array<std::uint32_t, 256> make_table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t value = n;
        for (int step = 0; step < 8; ++step)
            value = (value & 1) ? (value >> 1) ^ reflected_polynomial : value >> 1;
        table[n] = value;
    }
    return table;
}

} // namespace crc32_definition
