#pragma once
// CRC-32 with the ARMv8 CRC32 instructions in 32-bit code, for the units
// built with the CRC extension; internal linkage, so that each unit keeps
// its own copy.

#include <arm_acle.h>

#include <cstddef>
#include <cstdint>

#include "little_endian.h"

namespace {

// The CRC32 instructions divide by exactly the CRC-32/ISO-HDLC polynomial,
// reflected, and do not invert: four bytes per CRC32W, then at most one
// CRC32H and one CRC32B.
std::uint32_t crc32_chain(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    for (; length >= 4; data += 4, length -= 4)
        reg = __crc32w(reg, load_little_endian<std::uint32_t>(data));
    if (length & 2)
        reg = __crc32h(reg, load_little_endian<std::uint16_t>(data));
    if (length & 1)
        reg = __crc32b(reg, data[length & 2]);
    return reg;
}

} // namespace
