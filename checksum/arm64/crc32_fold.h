#pragma once
// The CRC-32 kernel of the crc32_pmull units, built with the CRC extension:
// PMULL folding from eight blocks up, the ARMv8 CRC32 instructions for
// shorter inputs, for the folded block and for the bytes after it, where one
// CRC32X per eight bytes is as fast as folding one block at a time and needs
// no setup. Internal linkage, as pmull_fold.h.

#include <arm_acle.h>

#include "little_endian.h"
#include "pmull_fold.h"

namespace {

// The CRC32 instructions divide by exactly the CRC-32/ISO-HDLC polynomial,
// reflected, and do not invert: eight bytes per CRC32X, and at most one
// CRC32W, CRC32H and CRC32B for the last seven.
std::uint32_t crc32_words(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    for (; length >= 8; data += 8, length -= 8)
        reg = __crc32d(reg, load_little_endian<std::uint64_t>(data));
    if (length & 4) {
        reg = __crc32w(reg, load_little_endian<std::uint32_t>(data));
        data += 4;
    }
    if (length & 2) {
        reg = __crc32h(reg, load_little_endian<std::uint16_t>(data));
        data += 2;
    }
    if (length & 1)
        reg = __crc32b(reg, *data);
    return reg;
}

std::uint32_t crc32_fold(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    if (length < stride)
        return crc32_words(reg, data, length);
    const uint64x2_t block = vreinterpretq_u64_u8(fold_blocks<reflected_crc32>(reg, data, length));
    // The block as a 16-byte message from a zero register.
    reg = __crc32d(__crc32d(0, vgetq_lane_u64(block, 0)), vgetq_lane_u64(block, 1));
    return crc32_words(reg, data, length);
}

} // namespace
