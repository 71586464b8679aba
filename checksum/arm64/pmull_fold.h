#pragma once
// CRC folding with the 64-bit ARM carry-less multiplication (PMULL and
// PMULL2), shared by the CRC-32 and CRC-16 units; the mathematics is in
// ../folding.h. Each unit is built with its own architecture flags, and
// everything here has internal linkage so that each keeps its own copy.

#include <arm_neon.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "folding.h"

namespace {

using folding::multipliers;

uint64x2_t multiply(std::uint64_t a, std::uint64_t b)
{
    return vreinterpretq_u64_p128(vmull_p64(static_cast<poly64_t>(a), static_cast<poly64_t>(b)));
}

// How each CRC's blocks are loaded and where its register enters the first.
struct reflected_crc32 : folding::crc32 {
    static uint8x16_t load(const unsigned char *at) { return vld1q_u8(at); }

    // XORed into the first four message bytes.
    static uint8x16_t initial(std::uint32_t reg)
    {
        return vreinterpretq_u8_u32(vsetq_lane_u32(reg, vdupq_n_u32(0), 0));
    }
};

struct augmented_crc16c : folding::crc16c {
    static uint8x16_t reverse_bytes(uint8x16_t v)
    {
        static constexpr unsigned char reverse[16] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
        return vqtbl1q_u8(v, vld1q_u8(reverse));
    }

    static uint8x16_t load(const unsigned char *at) { return reverse_bytes(vld1q_u8(at)); }

    // R * x^128 mod G, folded into the low 32 bits of the first block.
    static uint8x16_t initial(std::uint32_t reg) { return vreinterpretq_u8_u64(multiply(reg, ahead[16])); }
};

uint64x2_t broadcast(multipliers m) { return vcombine_u64(vcreate_u64(m.low), vcreate_u64(m.high)); }

// The XOR of three vectors: one EOR3 where the unit is built with SHA3.
uint8x16_t exclusive_or(uint8x16_t a, uint8x16_t b, uint8x16_t c)
{
#if defined(__ARM_FEATURE_SHA3)
    return veor3q_u8(a, b, c);
#else
    return veorq_u8(veorq_u8(a, b), c);
#endif
}

// block * x^D + next, with `by` the multipliers for D.
uint8x16_t fold(uint8x16_t block, uint64x2_t by, uint8x16_t next)
{
    const poly64x2_t halves = vreinterpretq_p64_u8(block), factors = vreinterpretq_p64_u64(by);
    const poly128_t low = vmull_p64(vgetq_lane_p64(halves, 0), vgetq_lane_p64(factors, 0));
    const poly128_t high = vmull_high_p64(halves, factors);
    return exclusive_or(vreinterpretq_u8_p128(low), vreinterpretq_u8_p128(high), next);
}

// Where eight blocks side by side pay: below this the CRC units take a path
// for short inputs.
constexpr std::size_t lanes_wide = 8, stride = 16 * lanes_wide;

// `lanes` blocks carried side by side, 16 * lanes bytes at a time.
template <typename Order, std::size_t lanes>
struct side_by_side {
    uint8x16_t sum[lanes];

    // The first blocks, at `at`, the register `state` XORed into the first.
    side_by_side(std::uint32_t state, const unsigned char *at)
    {
        for (std::size_t i = 0; i < lanes; ++i)
            sum[i] = Order::load(at + 16 * i);
        sum[0] = veorq_u8(sum[0], Order::initial(state));
    }

    // The next blocks, at `at`: each sum moved over them and added.
    void fold_in(const unsigned char *at)
    {
        constexpr multipliers across_lanes = Order::fold_by(128 * lanes);
        for (std::size_t i = 0; i < lanes; ++i)
            sum[i] = fold(sum[i], broadcast(across_lanes), Order::load(at + 16 * i));
    }

    // One block: every sum moved at once onto the last, each by its own
    // distance.
    uint8x16_t narrow() const
    {
        constexpr auto onto_last = [] {
            std::array<multipliers, lanes - 1> by{};
            for (std::size_t i = 0; i + 1 < lanes; ++i)
                by[i] = Order::fold_by(static_cast<unsigned>(128 * (lanes - 1 - i)));
            return by;
        }();
        uint8x16_t block = sum[lanes - 1];
        for (std::size_t i = 0; i + 1 < lanes; ++i)
            block = fold(sum[i], broadcast(onto_last[i]), block);
        return block;
    }
};

// Folds `lanes` blocks side by side, the register `state` XORed into the
// first, while that many remain, and returns them as one. Needs 16 * lanes
// bytes at least; leaves `data` and `length` after the blocks it took.
template <typename Order, std::size_t lanes>
uint8x16_t fold_lanes(std::uint32_t state, const unsigned char *&data, std::size_t &length)
{
    side_by_side<Order, lanes> blocks(state, data);
    data += 16 * lanes;
    length -= 16 * lanes;
    for (; length >= 16 * lanes; data += 16 * lanes, length -= 16 * lanes)
        blocks.fold_in(data);
    return blocks.narrow();
}

// Folds every whole 16-byte block: eight side by side from 128 bytes, four
// from 64, so that the products overlap, then one at a time. Needs at least
// 16 bytes; leaves `data` and `length` at the bytes after the last whole
// block and returns the folded block, congruent to the message so far.
template <typename Order>
uint8x16_t fold_blocks(std::uint32_t state, const unsigned char *&data, std::size_t &length)
{
    uint8x16_t block;
    if (length >= stride)
        block = fold_lanes<Order, lanes_wide>(state, data, length);
    else if (length >= stride / 2)
        block = fold_lanes<Order, lanes_wide / 2>(state, data, length);
    else {
        block = veorq_u8(Order::load(data), Order::initial(state));
        data += 16;
        length -= 16;
    }
    constexpr multipliers across_block = Order::fold_by(128);
    for (; length >= 16; data += 16, length -= 16)
        block = fold(block, broadcast(across_block), Order::load(data));
    return block;
}

} // namespace
