// Adler-32 with NEON widening pairwise adds and multiply-accumulate; built
// with -mfpu=neon (every ARMv7-A with Advanced SIMD).
//
// Over a run of n bytes in blocks of V bytes, A gains the sum of the bytes
// and B gains n * A, plus V times the sum of each block counted once for
// every block after it, plus each block's bytes weighted V down to 1. The
// runs are as long as the 32-bit sums allow from any state (adler32_bounds.h),
// so the modulus is taken once per run. The last bytes, fewer than a block,
// go 16 at a time and then as one vector with the bytes before them masked
// off.
#include "adler32_bounds.h"
#include "kernel_lists.h"
#include "neon.h"

namespace {

// Blocks of four vectors. The bytes of each block position are summed in
// 16-bit columns over the run, then weighted once at its end: a run has at
// most 86 blocks of 64 bytes, 86 * 255 below 2^16.
constexpr std::size_t block_bytes = 64, run_bytes = adler32_bounds::longest_run / block_bytes * block_bytes;
static_assert(run_bytes / block_bytes * 255 < 0x10000);

// The sum of the four lanes, modulo 2^32.
std::uint32_t add_across(uint32x4_t v)
{
    const uint32x2_t pairs = vadd_u32(vget_low_u32(v), vget_high_u32(v));
    return vget_lane_u32(vpadd_u32(pairs, pairs), 0);
}

// A and B after one run of `run` bytes (whole blocks).
void add_run(std::uint32_t &a, std::uint32_t &b, const unsigned char *data, std::size_t run)
{
    uint32x4_t sums = vdupq_n_u32(0), earlier_sums = sums;
    uint16x8_t columns[8];
    for (auto &column : columns)
        column = vdupq_n_u16(0);
    for (const unsigned char *end = data + run; data != end; data += block_bytes) {
        const uint8x16_t v0 = vld1q_u8(data), v1 = vld1q_u8(data + 16), v2 = vld1q_u8(data + 32),
                         v3 = vld1q_u8(data + 48);
        earlier_sums = vaddq_u32(earlier_sums, sums);
        sums = vpadalq_u16(sums, vpadalq_u8(vpadalq_u8(vpadalq_u8(vpaddlq_u8(v0), v1), v2), v3));
        const uint8x16_t vectors[4] = {v0, v1, v2, v3};
        for (std::size_t v = 0; v < 4; ++v) {
            columns[2 * v] = vaddw_u8(columns[2 * v], vget_low_u8(vectors[v]));
            columns[2 * v + 1] = vaddw_u8(columns[2 * v + 1], vget_high_u8(vectors[v]));
        }
    }
    // Column c, lane l holds the bytes at 8c + l of every block, which
    // weigh 64 - 8c - l.
    uint32x4_t weighted = vdupq_n_u32(0);
    for (std::size_t c = 0; c < 8; ++c) {
        const uint16x8_t first = vdupq_n_u16(static_cast<std::uint16_t>(block_bytes - 8 * c));
        const uint16x8_t weights = vsubq_u16(first, vmovl_u8(vget_low_u8(lane_numbers)));
        weighted = vmlal_u16(weighted, vget_low_u16(columns[c]), vget_low_u16(weights));
        weighted = vmlal_u16(weighted, vget_high_u16(columns[c]), vget_high_u16(weights));
    }
    b += static_cast<std::uint32_t>(run) * a + block_bytes * add_across(earlier_sums) + add_across(weighted);
    a += add_across(sums);
    a %= adler32_bounds::modulus;
    b %= adler32_bounds::modulus;
}

// `count` bytes (at most 16) in the top lanes of `bytes`, the lanes below
// them zero: they weigh count down to 1.
void add_vector(std::uint32_t &a, std::uint32_t &b, uint8x16_t bytes, std::size_t count)
{
    const uint8x16_t weights = vsubq_u8(vdupq_n_u8(16), lane_numbers);
    const uint16x8_t weighted = vmlal_u8(vmull_u8(vget_low_u8(bytes), vget_low_u8(weights)), vget_high_u8(bytes),
                                         vget_high_u8(weights));
    b += static_cast<std::uint32_t>(count) * a + add_across(vpaddlq_u16(weighted));
    a += add_across(vpaddlq_u16(vpaddlq_u8(bytes)));
}

} // namespace

std::uint32_t arm32::adler32_neon(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    const unsigned char *const start = data;
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    for (; length >= block_bytes;) {
        const std::size_t run = (length < run_bytes ? length : run_bytes) / block_bytes * block_bytes;
        add_run(a, b, data, run);
        data += run;
        length -= run;
    }
    // Without the last bytes the sums are as the runs left them, reduced, or
    // as the caller passed them for an empty input.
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
