#pragma once
// The two CRC families (../crc_family.h) as the folding kernels of both ARM
// folders see them, over the vectors of either width (`Vectors`, the
// vector128 of arm64/vectors.h or arm32/vectors.h, with its multiply,
// reverse_bytes, broadcast and fold). An order holds the model's constants
// and gives what the fold driver (../fold_driver.h) takes of it:
//   vectors, blocks                its vectors;
//   load(at), load_block(at)       the 16 bytes at `at` as the folding wants
//                                  them;
//   initial(reg)                   the register as a block, XORed into the
//                                  first block;
//   append(block, end, tail)       the folded block followed by the last
//                                  `tail` bytes (1 to 15), at end - tail;
//   reduce(block)                  the register that a folded block stands
//                                  for;
//   short_input(reg, data, length) the register after 4 to 15 bytes, read
//                                  within the input and reduced by
//                                  multiplications.
// The mathematics of each step is in ../crc_family.cpp, which derives the
// constants; no CRC is named here. No byte outside the input is read.
// Internal linkage, as the vectors.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "arm64/block_tails.h"
#include "arm64/lanes.h"
#include "arm64/short_loads.h"
#include "crc_family.h"
#include "little_endian.h"

namespace tarvo::engines {

namespace {

// `word` in the low 64 bits, zero above.
inline uint8x16_t low_word(std::uint64_t word) { return vreinterpretq_u8_u64(vcombine_u64(vcreate_u64(word), vcreate_u64(0))); }

template <class Vectors>
struct family_constants : family_multipliers {
    using vectors = Vectors;
    using blocks = Vectors;

    uint64x2_t across_block() const { return Vectors::broadcast(fold_by<128>()); }
};

// Reflected: blocks as they lie in memory, the register XORed into the
// first eight bytes, the low half.
template <class Vectors>
struct reflected_family_over : family_constants<Vectors> {
    static uint8x16_t load(const unsigned char *at) { return vld1q_u8(at); }
    static uint8x16_t load_block(const unsigned char *at) { return load(at); }

    static uint8x16_t initial(std::uint64_t reg) { return low_word(reg); }

    uint8x16_t append(uint8x16_t block, const unsigned char *end, std::size_t tail) const
    {
        return append_as_loaded<Vectors>(block, end, tail, this->across_block());
    }

    // T of 128 bits, T1 (its high half, reflected) in the low lane: T mod
    // G', its high half plus the quotient's multiple of G' (Barrett, the
    // generator's low term apart).
    std::uint64_t barrett(uint8x16_t block) const
    {
        const crc_fold_constants &k = this->constants;
        const uint64x2_t t = vreinterpretq_u64_u8(block);
        const std::uint64_t quotient = vgetq_lane_u64(Vectors::multiply(vgetq_lane_u64(t, 0), k.barrett_quotient), 0);
        const uint64x2_t product = Vectors::multiply(quotient, k.barrett_generator);
        return vgetq_lane_u64(t, 1) ^ vgetq_lane_u64(product, 1) ^ (quotient & k.generator_odd);
    }

    // B * x^64 = H * x^128 + L * x^64 = T, H the low half: H times
    // `reduce` plus L moved down.
    std::uint64_t reduce(uint8x16_t block) const
    {
        const uint64x2_t halves = vreinterpretq_u64_u8(block);
        return barrett(vreinterpretq_u8_u64(veorq_u64(Vectors::multiply(vgetq_lane_u64(halves, 0), this->constants.reduce),
                                                      vcombine_u64(vget_high_u64(halves), vcreate_u64(0)))));
    }

    // The register entering the first eight bytes. Up to eight, the sum C
    // of the register and the message, times x^(8n), is T itself: C moved
    // up by 8 - n bytes. Longer, the message is a block, moved to the top
    // with zeros before it.
    std::uint64_t short_input(std::uint64_t reg, const unsigned char *data, std::size_t length) const
    {
        if (length <= 8)
            return barrett(move_up(low_word(reg ^ load_word(data, length)), 8 - length));
        return reduce(veorq_u8(load_top_lanes(data, length), move_up(low_word(reg), 16 - length)));
    }
};

// Normal: each block with its bytes reversed, the register XORed into the
// first eight bytes, which land in the high half.
template <class Vectors>
struct normal_family_over : family_constants<Vectors> {
    static uint8x16_t load(const unsigned char *at) { return Vectors::reverse_bytes(vld1q_u8(at)); }
    static uint8x16_t load_block(const unsigned char *at) { return load(at); }

    static uint8x16_t initial(std::uint64_t reg) { return vreinterpretq_u8_u64(vcombine_u64(vcreate_u64(0), vcreate_u64(reg))); }

    uint8x16_t append(uint8x16_t block, const unsigned char *end, std::size_t tail) const
    {
        return append_reversed<Vectors>(block, end, tail, this->across_block());
    }

    // T of 128 bits, T1 in the high lane: T mod G', its quotient by G'
    // from T1 (Barrett, x^64 of mu implied).
    std::uint64_t barrett(uint8x16_t block) const
    {
        const crc_fold_constants &k = this->constants;
        const uint64x2_t t = vreinterpretq_u64_u8(block);
        const std::uint64_t high = vgetq_lane_u64(t, 1);
        const std::uint64_t quotient = high ^ vgetq_lane_u64(Vectors::multiply(high, k.barrett_quotient), 1);
        return vgetq_lane_u64(t, 0) ^ vgetq_lane_u64(Vectors::multiply(quotient, k.barrett_generator), 0);
    }

    // B * x^64 = H * x^128 + L * x^64 = T, H the high half.
    std::uint64_t reduce(uint8x16_t block) const
    {
        const uint64x2_t halves = vreinterpretq_u64_u8(block);
        return barrett(vreinterpretq_u8_u64(veorq_u64(Vectors::multiply(vgetq_lane_u64(halves, 1), this->constants.reduce),
                                                      vcombine_u64(vcreate_u64(0), vget_low_u64(halves)))));
    }

    // As the reflected order's: up to eight bytes C = R + M * x^(64 - 8n),
    // moved up by n bytes, is T; longer, the message with its bytes
    // reversed at the bottom of a block, the register on its first eight.
    std::uint64_t short_input(std::uint64_t reg, const unsigned char *data, std::size_t length) const
    {
        if (length <= 8) {
            const std::uint64_t sum = reg ^ __builtin_bswap64(load_word(data, length));
            return barrett(move_up(low_word(sum), length));
        }
        const uint8x16_t message = Vectors::reverse_bytes(load_top_lanes(data, length));
        return reduce(veorq_u8(message, move_up(low_word(reg), length - 8)));
    }
};

} // namespace

} // namespace tarvo::engines
