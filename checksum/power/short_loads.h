#pragma once
// Inputs shorter than a vector, read without touching a byte outside them,
// for the POWER CRC units; internal linkage, as vectors.h.

#include <cstddef>
#include <cstdint>

#include "little_endian.h"
#include "power/vectors.h"

namespace {

// The `length` bytes at `data`, 1 to 8, in the low bytes of a word, zero
// above: one load of 8 bytes, two overlapping loads of 4, or three single
// bytes.
inline std::uint64_t load_word(const unsigned char *data, std::size_t length)
{
    const unsigned char *end = data + length;
    if (length == 8)
        return load_little_endian<std::uint64_t>(data);
    if (length >= 4)
        return load_little_endian<std::uint32_t>(data) |
               std::uint64_t{load_little_endian<std::uint32_t>(end - 4)} << (8 * (length - 4));
    return std::uint64_t{data[0]} | std::uint64_t{data[length / 2]} << (8 * (length / 2)) |
           std::uint64_t{end[-1]} << (8 * (length - 1));
}

// The `length` bytes at `data`, 9 to 15, in the low bytes of a vector, zero
// above: the last eight loaded too, overlapping the first.
inline vector_u64 load_short(const unsigned char *data, std::size_t length)
{
    const std::uint64_t high = load_little_endian<std::uint64_t>(data + length - 8) >> (8 * (16 - length));
    return vector_u64{load_little_endian<std::uint64_t>(data), high};
}

} // namespace
