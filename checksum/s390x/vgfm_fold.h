#pragma once
// CRC folding with the vector facility's Galois-field multiply-sum, for the
// crc_vgfm unit; the mathematics is in ../folding.h. Everything here has
// internal linkage, so that only the unit built with the vector flags has
// it.
//
// VGFMG multiplies the two 64-bit elements of one vector by those of
// another, carry-less, and adds the two products: the fold of a block by
// one instruction, and VGFMAG adds the next block in too. The registers are
// big-endian, element 0 the high half of the 128-bit value. The multipliers
// of folding.h are for the block as a 128-bit number; each CRC's load gives
// that number (see reflected_crc32 and augmented_crc16c), so the products
// are the same numbers as on any other processor. Whole blocks are folded,
// eight side by side from 128 bytes on, four from 64, then one at a time;
// the last block is reduced with multiplications (Barrett), and the bytes
// after it, fewer than a block, go to the portable kernel, as do inputs
// shorter than a block.

#include <vecintrin.h>

#include <cstddef>
#include <cstdint>
#include <utility>

#include "folding.h"
#include "kernels.h"

namespace {

using bytes = __vector unsigned char;
using halves = __vector unsigned long long;

using folding::multipliers;

// A fold's multipliers as the block's halves take them: the high half H
// (element 0) first.
halves broadcast(multipliers m) { return halves{m.high, m.low}; }

// The 128-bit carry-less product of a and b, as {high, low}.
halves product(std::uint64_t a, std::uint64_t b) { return (halves)vec_gfmsum_128(halves{0, a}, halves{0, b}); }

// block * x^D + next, with `by` the multipliers for D.
bytes fold(bytes block, halves by, bytes next) { return vec_gfmsum_accum_128((halves)block, by, next); }

// The reflected CRC-32 takes a block as a little-endian load has it, its
// first byte in the low bits: the bytes reversed.
struct reflected_crc32 : folding::crc32 {
    static bytes load(const unsigned char *at)
    {
        const bytes reverse = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
        const bytes block = vec_xl(0, at);
        return vec_perm(block, block, reverse);
    }

    // XORed into the first four message bytes, the low 32 bits.
    static bytes initial(std::uint32_t reg) { return (bytes)halves{0, reg}; }

    // The block to the register (folding.h): H, the low 64 bits, times
    // x^96 mod G plus L moved down by 64 bits leaves T of 96 bits, in the
    // low element and the top 32 bits of the high one; Barrett takes T mod
    // G, in bits 64 to 95.
    static std::uint32_t reduce(bytes block)
    {
        const halves b = (halves)block;
        const halves t = (halves)vec_gfmsum_accum_128(b, halves{0, fold_by(64).low}, (bytes)halves{0, b[0]});
        const halves quotient = product(t[1], barrett_quotient);
        const halves remainder = (halves)vec_gfmsum_accum_128(quotient, halves{0, barrett_generator}, (bytes)t);
        return static_cast<std::uint32_t>(remainder[0]);
    }

    static std::uint32_t rest(std::uint32_t reg, const unsigned char *data, std::size_t length)
    {
        return crc32_kernels::portable(reg, data, length);
    }
};

// The CRC-16 takes a block with its first byte in the top bits, as a
// big-endian load has it.
struct augmented_crc16c : folding::crc16c {
    static bytes load(const unsigned char *at) { return vec_xl(0, at); }

    // R * x^128 mod G, folded into the low 32 bits of the first block.
    static bytes initial(std::uint32_t reg) { return (bytes)product(reg, ahead[16]); }

    // The block to the register B mod G (folding.h): the two 32-bit
    // quarters of the high half times x^96 and x^64 mod G, onto the low
    // half, leave U of 64 bits, and Barrett takes U mod G.
    static std::uint32_t reduce(bytes block)
    {
        const halves b = (halves)block;
        const halves quarters = {b[0] >> 32, b[0] & 0xFFFFFFFF};
        const halves by = {reduce_high_half.high, reduce_high_half.low};
        const std::uint64_t u = ((halves)vec_gfmsum_accum_128(quarters, by, block))[1];
        const std::uint64_t quotient = product(u, barrett_quotient)[0];
        return static_cast<std::uint32_t>((u ^ product(quotient, barrett_generator)[1]) & 0xFFFF);
    }

    static std::uint32_t rest(std::uint32_t reg, const unsigned char *data, std::size_t length)
    {
        return crc16c_kernels::portable(reg, data, length);
    }
};

// f(i) for each lane i, i a compile-time constant, so that the blocks stay
// in registers.
template <std::size_t lanes, typename F>
[[gnu::always_inline]] inline void each_lane(F f)
{
    [&]<std::size_t... i>(std::index_sequence<i...>) { (f(std::integral_constant<std::size_t, i>{}), ...); }(
        std::make_index_sequence<lanes>{});
}

// Folds `lanes` blocks side by side while that many remain, the register
// `state` entering the first, and returns them moved onto one: each by its
// distance from the last. Needs 16 * lanes bytes at least; leaves `data`
// and `length` after the blocks it took.
template <typename Order, std::size_t lanes>
bytes fold_lanes(std::uint32_t state, const unsigned char *&data, std::size_t &length)
{
    bytes sum[lanes];
    each_lane<lanes>([&](auto i) { sum[i] = Order::load(data + 16 * i); });
    sum[0] ^= Order::initial(state);
    const halves across_lanes = broadcast(Order::fold_by(128 * lanes));
    for (data += 16 * lanes, length -= 16 * lanes; length >= 16 * lanes; data += 16 * lanes, length -= 16 * lanes)
        each_lane<lanes>([&](auto i) { sum[i] = fold(sum[i], across_lanes, Order::load(data + 16 * i)); });
    bytes block = sum[lanes - 1];
    each_lane<lanes - 1>([&](auto i) {
        constexpr multipliers onto_last = Order::fold_by(static_cast<unsigned>(128 * (lanes - 1 - i)));
        block = fold(sum[i], broadcast(onto_last), block);
    });
    return block;
}

// A whole kernel: the register `state` and `length` bytes at `data` to the
// new register.
template <typename Order>
std::uint32_t fold_crc(std::uint32_t state, const unsigned char *data, std::size_t length)
{
    if (length < 16)
        return Order::rest(state, data, length);
    bytes block;
    if (length >= 128)
        block = fold_lanes<Order, 8>(state, data, length);
    else if (length >= 64)
        block = fold_lanes<Order, 4>(state, data, length);
    else {
        block = Order::load(data) ^ Order::initial(state);
        data += 16;
        length -= 16;
    }
    constexpr multipliers across_block = Order::fold_by(128);
    for (; length >= 16; data += 16, length -= 16)
        block = fold(block, broadcast(across_block), Order::load(data));
    return Order::rest(Order::reduce(block), data, length);
}

} // namespace
