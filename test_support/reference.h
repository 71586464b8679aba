#pragma once
// Plain forms of the three checksums, written from their definitions and
// kept deliberately slow: the oracle every engine is compared with.

#include <cstddef>
#include <cstdint>

namespace reference {

// CRC-32/ISO-HDLC, one bit at a time, reflected, from the finished value
// `crc` of the bytes before.
inline std::uint32_t crc32(const unsigned char *data, std::size_t length, std::uint32_t crc = 0)
{
    std::uint32_t reg = ~crc;
    for (std::size_t i = 0; i < length; ++i) {
        reg ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg >> 1) ^ ((reg & 1) ? 0xEDB88320u : 0u);
    }
    return ~reg;
}

// Adler-32 with 64-bit sums reduced once at the end (exact for inputs of up
// to 2^28 bytes): a different route to the same value, so an error in the
// engine's reduction shows.
inline std::uint32_t adler32(const unsigned char *data, std::size_t length, std::uint32_t adler = 1)
{
    if (length == 0)
        return adler;
    std::uint64_t a = adler & 0xFFFF, b = adler >> 16;
    for (std::size_t i = 0; i < length; ++i) {
        a += data[i];
        b += a;
    }
    return static_cast<std::uint32_t>((b % 65521) << 16 | (a % 65521));
}

// The augmented CRC-16 register over 0x1021, message bits most significant
// first, each entering at bit 0.
inline std::uint32_t crc16_register(const unsigned char *data, std::size_t length, std::uint32_t reg = 0xFFFF)
{
    for (std::size_t i = 0; i < length; ++i)
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = reg & 0x8000;
            reg = ((reg << 1) & 0xFFFE) | ((data[i] >> bit) & 1u);
            if (top)
                reg ^= 0x1021;
        }
    return reg;
}

// CRC-16/SPI-FUJITSU in the common (direct) form: init 0x1D0F, each byte
// XORed into the top of the register. Independent of the augmented form.
// Another start register continues from there.
inline std::uint32_t crc16_direct(const unsigned char *data, std::size_t length, std::uint32_t reg = 0x1D0F)
{
    for (std::size_t i = 0; i < length; ++i) {
        reg ^= static_cast<std::uint32_t>(data[i]) << 8;
        for (int bit = 0; bit < 8; ++bit)
            reg = ((reg << 1) ^ ((reg & 0x8000) ? 0x1021u : 0u)) & 0xFFFF;
    }
    return reg;
}

} // namespace reference
