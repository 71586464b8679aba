#pragma once
// What the NEON and dot-product Adler-32 units share beside the frame of
// ../adler32_runs.h: the last bytes, fewer than a block, which go 16 at a
// time and then as one vector with the bytes before them masked off.
// Internal linkage, so that each unit keeps its own copy built with its own
// flags.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "adler32_runs.h"
#include "arm64/short_loads.h"

namespace {

using adler32_runs::sums;
using adler32_runs::totals;

// `count` bytes (at most 16) in the top lanes of `bytes`, the lanes below
// them zero: they weigh count down to 1.
void add_vector(sums &s, uint8x16_t bytes, std::size_t count)
{
    const uint8x16_t weights = vsubq_u8(vdupq_n_u8(16), lane_numbers);
    const uint16x8_t weighted = vmlal_high_u8(vmull_u8(vget_low_u8(bytes), vget_low_u8(weights)), bytes, weights);
    adler32_runs::add_totals(s, count, 16, {vaddlvq_u8(bytes), 0, vaddlvq_u16(weighted)});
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

} // namespace
