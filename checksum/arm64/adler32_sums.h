#pragma once
// What the Adler-32 units of both ARM folders, 64-bit and 32-bit, share
// beside the frame of ../adler32_runs.h: the NEON step, and the last bytes,
// fewer than a block, which go 16 at a time and then as one vector with the
// bytes before them masked off. Internal linkage, so that each unit keeps
// its own copy built with its own flags.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "adler32_runs.h"
#include "arm64/short_loads.h"

namespace tarvo::engines {

namespace {

using adler32_runs::sums;
using adler32_runs::totals;

// The sum of a vector's lanes: one instruction on 64-bit ARM, pairwise adds
// on 32-bit ARM (the 32-bit lanes modulo 2^32).
inline std::uint32_t add_across(uint32x4_t v)
{
#if defined(__aarch64__)
    return vaddvq_u32(v);
#else
    const uint32x2_t pairs = vadd_u32(vget_low_u32(v), vget_high_u32(v));
    return vget_lane_u32(vpadd_u32(pairs, pairs), 0);
#endif
}

inline std::uint32_t add_across(uint16x8_t v)
{
#if defined(__aarch64__)
    return vaddlvq_u16(v);
#else
    return add_across(vpaddlq_u16(v));
#endif
}

inline std::uint32_t add_across(uint8x16_t v)
{
#if defined(__aarch64__)
    return vaddlvq_u8(v);
#else
    return add_across(vpaddlq_u8(v));
#endif
}

// `count` bytes (at most 16) in the top lanes of `bytes`, the lanes below
// them zero: they weigh count down to 1.
void add_vector(sums &s, uint8x16_t bytes, std::size_t count)
{
    const uint8x16_t weights = vsubq_u8(vdupq_n_u8(16), lane_numbers);
    const uint16x8_t weighted =
        vmlal_u8(vmull_u8(vget_low_u8(bytes), vget_low_u8(weights)), vget_high_u8(bytes), vget_high_u8(weights));
    adler32_runs::add_totals(s, count, 16, {add_across(bytes), 0, add_across(weighted)});
}

// The `last` of both steps: the bytes after the blocks of an input that
// starts at `start`.
struct vector_tail {
    static void last(sums &s, const unsigned char *start, const unsigned char *data, std::size_t length)
    {
        for (; length >= 16; data += 16, length -= 16)
            add_vector(s, vld1q_u8(data), 16);
        if (length > 0) {
            // The 16 bytes that end with the input's last byte where the
            // input has that many, the bytes already counted masked off.
            const std::size_t before = 16 - length;
            const uint8x16_t counted = vcltq_u8(lane_numbers, vdupq_n_u8(static_cast<std::uint8_t>(before)));
            const uint8x16_t bytes = data - start >= static_cast<std::ptrdiff_t>(before)
                                         ? vbicq_u8(vld1q_u8(data - before), counted)
                                         : load_top_lanes(data, length);
            add_vector(s, bytes, length);
        }
    }
};

// Blocks of four vectors (see ../adler32_runs.h). The bytes of each block
// position are summed in 16-bit columns over the run, then weighted once at
// its end: a run has at most 86 blocks of 64 bytes, 86 * 255 below 2^16.
struct neon_step : vector_tail {
    static constexpr std::size_t block_bytes = 64;
    static_assert(adler32_runs::longest_run / block_bytes * 255 < 0x10000);

    static totals run(const unsigned char *data, std::size_t bytes)
    {
        uint32x4_t sums = vdupq_n_u32(0), earlier_sums = sums;
        uint16x8_t columns[8];
        for (auto &column : columns)
            column = vdupq_n_u16(0);
        for (const unsigned char *end = data + bytes; data != end; data += block_bytes) {
            const uint8x16_t v0 = vld1q_u8(data), v1 = vld1q_u8(data + 16), v2 = vld1q_u8(data + 32),
                             v3 = vld1q_u8(data + 48);
            earlier_sums = vaddq_u32(earlier_sums, sums);
            sums = vpadalq_u16(sums, vpadalq_u8(vpadalq_u8(vpadalq_u8(vpaddlq_u8(v0), v1), v2), v3));
            columns[0] = vaddw_u8(columns[0], vget_low_u8(v0));
            columns[1] = vaddw_u8(columns[1], vget_high_u8(v0));
            columns[2] = vaddw_u8(columns[2], vget_low_u8(v1));
            columns[3] = vaddw_u8(columns[3], vget_high_u8(v1));
            columns[4] = vaddw_u8(columns[4], vget_low_u8(v2));
            columns[5] = vaddw_u8(columns[5], vget_high_u8(v2));
            columns[6] = vaddw_u8(columns[6], vget_low_u8(v3));
            columns[7] = vaddw_u8(columns[7], vget_high_u8(v3));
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
        return {add_across(sums), add_across(earlier_sums), add_across(weighted)};
    }
};

} // namespace

} // namespace tarvo::engines
