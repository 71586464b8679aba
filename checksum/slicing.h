#pragma once
// The portable kernels of the program's CRCs: slicing by 16 bytes in 32-bit
// words, the tables one copy for the whole program, and the step over 1 to
// 15 bytes, which the engines take for inputs too short for a kernel
// (kernels.h). Both hold the register of the common (direct) form. The
// functions have internal linkage, so that a unit built with
// instruction-set flags would keep its own copy; the tables are data,
// defined once (slicing.cpp).

#include <cstddef>
#include <cstdint>

#include "folding.h"
#include "little_endian.h"

namespace tarvo::engines {

namespace slicing {

// Groups of 16 bytes: at[k][n] for the byte n followed by k more
// (folding.h).
inline constexpr std::size_t group_bytes = 16;
template <class Crc>
using tables = folding::slice_table<Crc, group_bytes>;
extern const tables<folding::crc32> crc32; // slicing.cpp
extern const tables<folding::crc16_spi_fujitsu> crc16_spi_fujitsu;

namespace {

// 1 to 15 bytes, each entering on its own lookup, the last with at[0]:
// the register enters the first four (or as many as there are), and what is
// left of it moves down by the bytes taken. The register's lookups come last
// in the sum, so that only they wait for it.
inline std::uint32_t crc32_bytes(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    std::uint32_t next = length >= 4 ? 0 : reg >> (8 * length);
    for (std::size_t i = length; i-- > 0;)
        next ^= crc32.at[length - 1 - i][data[i] ^ (i < 4 ? (reg >> (8 * i)) & 0xFF : 0)];
    return next;
}

// Likewise for CRC-16/SPI-FUJITSU, most significant bit first: the
// register (16 bits) enters the first two bytes, its high byte the first.
inline std::uint32_t crc16_spi_fujitsu_bytes(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    const auto &at = crc16_spi_fujitsu.at;
    std::uint32_t next = length >= 2 ? 0 : (reg << (8 * length)) & 0xFFFF;
    for (std::size_t i = length; i-- > 0;)
        next ^= at[length - 1 - i][data[i] ^ (i < 2 ? (reg >> (8 - 8 * i)) & 0xFF : 0)];
    return next;
}

// One group of 16 bytes. Bytes 4 to 15 do not depend on the register: their
// share is summed first, off the chain from one group to the next. The
// register covers bytes 0 to 3.
inline std::uint32_t crc32_group(std::uint32_t reg, const unsigned char *data)
{
    std::uint32_t rest = 0;
    for (std::size_t i = 4; i < group_bytes; ++i)
        rest ^= crc32.at[group_bytes - 1 - i][data[i]];
    const std::uint32_t first = load_little_endian<std::uint32_t>(data) ^ reg;
    return (crc32.at[15][first & 0xFF] ^ crc32.at[14][(first >> 8) & 0xFF]) ^
           (crc32.at[13][(first >> 16) & 0xFF] ^ crc32.at[12][first >> 24]) ^ rest;
}

// (R * x^128 + M * x^16) mod G for the 16 bytes M: the register joins
// bytes 0 and 1, and only their two lookups are on the chain from one group
// to the next.
inline std::uint32_t crc16_spi_fujitsu_group(std::uint32_t reg, const unsigned char *data)
{
    const auto &at = crc16_spi_fujitsu.at;
    std::uint32_t rest = 0;
    for (std::size_t i = 2; i < group_bytes; ++i)
        rest ^= at[group_bytes - 1 - i][data[i]];
    return at[15][data[0] ^ (reg >> 8)] ^ at[14][data[1] ^ (reg & 0xFF)] ^ rest;
}

// A whole kernel: the groups, then the bytes after them.
template <std::uint32_t (*group)(std::uint32_t, const unsigned char *),
          std::uint32_t (*bytes)(std::uint32_t, const unsigned char *, std::size_t)>
std::uint32_t slice(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    for (; length >= group_bytes; data += group_bytes, length -= group_bytes)
        reg = group(reg, data);
    return length > 0 ? bytes(reg, data, length) : reg;
}

} // namespace
} // namespace slicing

} // namespace tarvo::engines
