#pragma once
// The slicing tables of the portable CRC kernels, one copy for the whole
// program, and their step over the last 1 to 15 bytes of an input, which the
// vector kernels share for the shortest inputs.

#include <cstddef>
#include <cstdint>

#include "folding.h"

namespace slicing {

// Groups of 16 bytes: slices[k][n] for the byte n followed by k more
// (folding.h).
inline constexpr std::size_t group_bytes = 16;
inline constexpr auto crc32 = folding::make_slices<folding::crc32, group_bytes>();
inline constexpr auto crc16c = folding::make_slices<folding::crc16c, group_bytes>();

// 1 to 15 bytes, each entering on its own lookup, the last with slices[0]:
// the register enters the first four (or as many as there are), and what is
// left of it moves down by the bytes taken.
inline std::uint32_t crc32_bytes(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    std::uint32_t next = length >= 4 ? 0 : reg >> (8 * length);
    for (std::size_t i = 0; i < length; ++i)
        next ^= crc32[length - 1 - i][data[i] ^ (i < 4 ? (reg >> (8 * i)) & 0xFF : 0)];
    return next;
}

// Likewise for the augmented CRC-16, as if the register were two message
// bytes ahead of the others: all but the last two through the tables, the
// last two as they are.
inline std::uint32_t crc16c_bytes(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    const auto byte = [&](std::size_t at) -> std::uint32_t { return at < 2 ? (reg >> (8 - 8 * at)) & 0xFF : data[at - 2]; };
    std::uint32_t next = byte(length) << 8 | byte(length + 1);
    for (std::size_t at = 0; at < length; ++at)
        next ^= crc16c[length - 1 - at][byte(at)];
    return next;
}

} // namespace slicing
