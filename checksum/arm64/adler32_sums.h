#pragma once
// What the NEON and dot-product Adler-32 units share; internal linkage, so
// that each keeps its own copy built with its own flags.
//
// Over a run of n bytes in blocks of V bytes, A gains the sum of the bytes
// and B gains n * A, plus V times the sum of each block counted once for
// every block after it, plus each block's bytes weighted V down to 1. The
// runs are as long as the 32-bit sums allow from any state (adler32_bounds.h),
// so the modulus is taken once per run. The last bytes, fewer than a block,
// go 16 at a time and then as one vector with the bytes before them masked
// off.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>
#include "adler32_bounds.h"
#include "little_endian.h"

namespace {

// The longest run of whole blocks.
constexpr std::size_t run_bytes(std::size_t block_bytes)
{
    return adler32_bounds::longest_run / block_bytes * block_bytes;
}

// A and B after a run of `run` bytes in blocks of `block_bytes`, from the
// lane totals of the run: the byte sums, the sums of earlier blocks and the
// weighted bytes.
void end_run(std::uint32_t &a, std::uint32_t &b, std::size_t run, std::uint32_t block_bytes, uint32x4_t sums,
             uint32x4_t earlier_sums, uint32x4_t weighted)
{
    b += static_cast<std::uint32_t>(run) * a + block_bytes * vaddvq_u32(earlier_sums) + vaddvq_u32(weighted);
    a += vaddvq_u32(sums);
    a %= adler32_bounds::modulus;
    b %= adler32_bounds::modulus;
}

const uint8x16_t lane_numbers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// `count` bytes (at most 16) in the top lanes of `bytes`, the lanes below
// them zero: they weigh count down to 1.
void add_vector(std::uint32_t &a, std::uint32_t &b, uint8x16_t bytes, std::size_t count)
{
    const uint8x16_t weights = vsubq_u8(vdupq_n_u8(16), lane_numbers);
    const uint16x8_t weighted = vmlal_high_u8(vmull_u8(vget_low_u8(bytes), vget_low_u8(weights)), bytes, weights);
    b += static_cast<std::uint32_t>(count) * a + vaddlvq_u16(weighted);
    a += vaddlvq_u8(bytes);
}

// The `count` bytes (1 to 15) at `data` in the top lanes, the rest zero, from
// two loads of the widest word that fits, overlapping in the middle.
uint8x16_t load_top_lanes(const unsigned char *data, std::size_t count)
{
    if (count >= 8) {
        const uint8x16_t halves = vcombine_u8(vld1_u8(data), vld1_u8(data + count - 8));
        // Lane i of the upper half is byte i + count - 16 already; the lower
        // half moves up by 16 - count lanes, and TBL gives zero for the
        // indices that wrap past 15.
        const uint8x16_t shift = vcombine_u8(vdup_n_u8(static_cast<std::uint8_t>(count - 16)), vdup_n_u8(0));
        return vqtbl1q_u8(halves, vaddq_u8(lane_numbers, shift));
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

// The last bytes after the blocks, fewer than a block, of an input that starts at
// `start`, and the final reduction. Without them the sums are as the runs
// left them, reduced, or as the caller passed them for an empty input.
std::uint32_t finish(std::uint32_t a, std::uint32_t b, const unsigned char *start, const unsigned char *data,
                     std::size_t length)
{
    if (length == 0)
        return b << 16 | a;
    for (; length >= 16; data += 16, length -= 16)
        add_vector(a, b, vld1q_u8(data), 16);
    if (length > 0) {
        // The 16 bytes that end with the input's last byte where the input
        // has that many, the bytes already counted masked off.
        const std::size_t before = 16 - length;
        const uint8x16_t counted = vcltq_u8(lane_numbers, vdupq_n_u8(static_cast<std::uint8_t>(before)));
        const uint8x16_t bytes = data - start >= static_cast<std::ptrdiff_t>(before)
                                     ? vbicq_u8(vld1q_u8(data - before), counted)
                                     : load_top_lanes(data, length);
        add_vector(a, b, bytes, length);
    }
    return (b % adler32_bounds::modulus) << 16 | a % adler32_bounds::modulus;
}

} // namespace
