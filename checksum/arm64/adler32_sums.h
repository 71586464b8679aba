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
#include "short_loads.h"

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

// `count` bytes (at most 16) in the top lanes of `bytes`, the lanes below
// them zero: they weigh count down to 1.
void add_vector(std::uint32_t &a, std::uint32_t &b, uint8x16_t bytes, std::size_t count)
{
    const uint8x16_t weights = vsubq_u8(vdupq_n_u8(16), lane_numbers);
    const uint16x8_t weighted = vmlal_high_u8(vmull_u8(vget_low_u8(bytes), vget_low_u8(weights)), bytes, weights);
    b += static_cast<std::uint32_t>(count) * a + vaddlvq_u16(weighted);
    a += vaddlvq_u8(bytes);
}

// The last bytes after the blocks, fewer than a block, of an input that
// starts at `start`, and the final reduction. Without them the sums are as
// the runs left them, reduced, or as the caller passed them for an empty
// input.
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
