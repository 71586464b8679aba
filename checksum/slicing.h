#pragma once
// The portable CRC kernels: slicing by 16 bytes, the tables one copy for
// the whole program, and the step over 1 to 16 bytes, which the vector
// kernels share for the shortest inputs. The functions have internal
// linkage, so that a kernel unit built with instruction-set flags keeps its
// own copy; the tables are data, defined once (slicing.cpp).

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
extern const tables<folding::crc32> crc32;   // slicing.cpp
extern const tables<folding::crc16c> crc16c;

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

// Likewise for the augmented CRC-16, as if the register were two message
// bytes ahead of the others: all but the last two through the tables, the
// last two as they are.
inline std::uint32_t crc16c_bytes(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    const auto byte = [&](std::size_t at) -> std::uint32_t { return at < 2 ? (reg >> (8 - 8 * at)) & 0xFF : data[at - 2]; };
    std::uint32_t next = byte(length) << 8 | byte(length + 1);
    for (std::size_t at = length; at-- > 0;)
        next ^= crc16c.at[length - 1 - at][byte(at)];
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

// (R * x^128 + M) mod G for the 16 bytes M: the register moves on by 128
// bits, bytes 0 to 13 reduce through the tables, and bytes 14 and 15, below
// x^16, enter as they are. Only the register's two lookups are on the chain
// from one group to the next.
inline std::uint32_t crc16c_group(std::uint32_t reg, const unsigned char *data)
{
    std::uint32_t rest = std::uint32_t{data[14]} << 8 | data[15];
    for (std::size_t i = 0; i + 2 < group_bytes; ++i)
        rest ^= crc16c.at[group_bytes - 3 - i][data[i]];
    return crc16c.at[15][reg >> 8] ^ crc16c.at[14][reg & 0xFF] ^ rest;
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
