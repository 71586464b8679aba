#pragma once
// Inputs shorter than a vector, read without touching a byte outside them,
// for the CRC family and the Adler-32 units of both ARM folders, 64-bit and
// 32-bit; internal linkage, so that each unit keeps its own copy built with
// its own flags.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "arm64/lanes.h"
#include "little_endian.h"

namespace tarvo::engines {

namespace {

// The `count` bytes (1 to 15) at `data` in the top lanes, the rest zero, from
// two loads of the widest word that fits, overlapping in the middle.
uint8x16_t load_top_lanes(const unsigned char *data, std::size_t count)
{
    if (count >= 8) {
        const uint8x16_t halves = vcombine_u8(vld1_u8(data), vld1_u8(data + count - 8));
        // Lane i of the upper half is byte i + count - 16 already; the lower
        // half moves up by 16 - count lanes, and the lookup gives zero for
        // the indices that wrap past 15.
        const uint8x16_t shift = vcombine_u8(vdup_n_u8(static_cast<std::uint8_t>(count - 16)), vdup_n_u8(0));
        return look_up(halves, vaddq_u8(lane_numbers, shift));
    }
    // In the upper eight lanes, byte k of the input goes to byte 8 - count + k
    // of the little-endian word.
    using word32 = std::uint32_t;
    using word16 = std::uint16_t;
    std::uint64_t word;
    if (count >= 4)
        word = std::uint64_t{load_little_endian<word32>(data)} << 8 * (8 - count) |
               std::uint64_t{load_little_endian<word32>(data + count - 4)} << 32;
    else if (count >= 2)
        word = std::uint64_t{load_little_endian<word16>(data)} << 8 * (8 - count) |
               std::uint64_t{load_little_endian<word16>(data + count - 2)} << 48;
    else
        word = std::uint64_t{data[0]} << 56;
    return vcombine_u8(vdup_n_u8(0), vcreate_u8(word));
}

} // namespace

} // namespace tarvo::engines
