#pragma once
// Inputs shorter than a vector, read without touching a byte outside them,
// for the POWER CRC units; internal linkage, as vectors.h.

#include <cstddef>
#include <cstdint>

#include "little_endian.h"
#include "power/vectors.h"

namespace tarvo::engines {

namespace {

// The `length` bytes at `data`, 9 to 15, in the low bytes of a vector, zero
// above: the last eight loaded too, overlapping the first.
inline vector_u64 load_short(const unsigned char *data, std::size_t length)
{
    const std::uint64_t high = load_little_endian<std::uint64_t>(data + length - 8) >> (8 * (16 - length));
    return vector_u64{load_little_endian<std::uint64_t>(data), high};
}

} // namespace

} // namespace tarvo::engines
