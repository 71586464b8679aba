#pragma once
// The ARM orders of the CRC families (../crc_family.h) for the driver of
// ../family_block_fold.h, over the vectors of either ARM folder: `Vectors`,
// the vector128 of arm64/vectors.h (PMULL) or arm32/vectors.h (VMULL.P64),
// with its multiply, reverse_bytes, broadcast and fold. The steps of the
// x86 family kernels (x86/family_fold.h), lane for lane, naming no CRC.
// Internal linkage, as the vectors.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "crc_family.h"
#include "family_block_fold.h"

namespace tarvo::engines {

namespace {

const uint8x16_t lane_numbers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// v with its lanes moved as x86's shift_bytes(v, at) moves them: lane i
// takes lane i + at - 16, zero where that is outside 0 to 15 (TBL gives zero
// for any index past 15, the negative ones wrapped).
// AArch32 has no 16-lane lookup: VTBL looks up eight lanes in a table of
// two halves, once for each half of the index.
inline uint8x16_t shift_lanes(uint8x16_t v, std::size_t at)
{
    const uint8x16_t index = vaddq_u8(lane_numbers, vdupq_n_u8(static_cast<std::uint8_t>(at - 16)));
#if defined(__aarch64__)
    return vqtbl1q_u8(v, index);
#else
    const uint8x8x2_t halves = {{vget_low_u8(v), vget_high_u8(v)}};
    return vcombine_u8(vtbl2_u8(halves, vget_low_u8(index)), vtbl2_u8(halves, vget_high_u8(index)));
#endif
}

inline uint64x2_t as_words(uint8x16_t v) { return vreinterpretq_u64_u8(v); }
inline uint8x16_t as_bytes(uint64x2_t v) { return vreinterpretq_u8_u64(v); }

// As x86/family_fold.h's orders, lane for lane.
template <class Vectors>
struct reflected_family_over {
    using block_vector = Vectors;

    static uint8x16_t load(const unsigned char *at) { return vld1q_u8(at); }

    static uint8x16_t initial(std::uint64_t reg) { return as_bytes(vcombine_u64(vcreate_u64(reg), vcreate_u64(0))); }

    static uint8x16_t append(uint8x16_t block, const unsigned char *end, std::size_t tail, uint64x2_t by_block)
    {
        const uint8x16_t pushed_out = shift_lanes(block, tail);
        const uint8x16_t from_block = vcltq_u8(lane_numbers, vdupq_n_u8(static_cast<std::uint8_t>(16 - tail)));
        const uint8x16_t rest = vbslq_u8(from_block, shift_lanes(block, 16 + tail), load(end - 16));
        return Vectors::fold(pushed_out, by_block, rest);
    }

    static std::uint64_t reduce(uint8x16_t block, const crc_fold_constants &k)
    {
        const uint64x2_t b = as_words(block);
        const uint64x2_t t = veorq_u64(Vectors::multiply(vgetq_lane_u64(b, 0), k.reduce),
                                       vcombine_u64(vget_high_u64(b), vcreate_u64(0)));
        const std::uint64_t quotient = vgetq_lane_u64(Vectors::multiply(vgetq_lane_u64(t, 0), k.barrett_quotient), 0);
        const std::uint64_t product = vgetq_lane_u64(Vectors::multiply(quotient, k.barrett_generator), 1);
        return vgetq_lane_u64(t, 1) ^ product ^ (quotient & k.generator_odd);
    }
};

template <class Vectors>
struct normal_family_over {
    using block_vector = Vectors;

    static uint8x16_t load(const unsigned char *at) { return Vectors::reverse_bytes(vld1q_u8(at)); }

    static uint8x16_t initial(std::uint64_t reg) { return as_bytes(vcombine_u64(vcreate_u64(0), vcreate_u64(reg))); }

    static uint8x16_t append(uint8x16_t block, const unsigned char *end, std::size_t tail, uint64x2_t by_block)
    {
        const uint8x16_t pushed_out = shift_lanes(block, 32 - tail);
        const uint8x16_t from_input = vcltq_u8(lane_numbers, vdupq_n_u8(static_cast<std::uint8_t>(tail)));
        const uint8x16_t rest = vbslq_u8(from_input, load(end - 16), shift_lanes(block, 16 - tail));
        return Vectors::fold(pushed_out, by_block, rest);
    }

    static std::uint64_t reduce(uint8x16_t block, const crc_fold_constants &k)
    {
        const uint64x2_t b = as_words(block);
        const uint64x2_t t = veorq_u64(Vectors::multiply(vgetq_lane_u64(b, 1), k.reduce),
                                       vcombine_u64(vcreate_u64(0), vget_low_u64(b)));
        const std::uint64_t high = vgetq_lane_u64(t, 1);
        const std::uint64_t quotient = high ^ vgetq_lane_u64(Vectors::multiply(high, k.barrett_quotient), 1);
        return vgetq_lane_u64(t, 0) ^ vgetq_lane_u64(Vectors::multiply(quotient, k.barrett_generator), 0);
    }
};

} // namespace

} // namespace tarvo::engines
