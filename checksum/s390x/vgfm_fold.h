#pragma once
// The s390x fold driver: CRC folding with VGFMAG over the vectors of
// vectors.h and the CRC orders of crc_orders.h, for the unit of both CRCs.
// Its u32x4 are those of the x86 and arm64 drivers:
//   tier<lanes>               lanes blocks side by side, a stride of
//                             16 * lanes bytes;
//   fold_lanes<Order, Tier>   the input folded a stride at a time and the
//                             lanes narrowed to one block;
//   first_block<Order>        the first block taken as it is;
//   fold_blocks<Order, Tiers> every whole block, into one;
//   fold<Order, Tiers>        a whole kernel (../fold_frame.h): short inputs,
//                             fold_blocks, the tail appended, the block
//                             reduced.
// The lanes are indexed by constants (each_index), so that GCC keeps them in
// registers. Internal linkage, as vectors.h.

#include <cstddef>
#include <cstdint>

#include "fold_frame.h"
#include "s390x/crc_orders.h"
#include "s390x/vectors.h"

namespace {

template <std::size_t lane_count>
struct tier {
    static constexpr std::size_t lanes = lane_count, stride = 16 * lanes;
};

// What is left of an input after its first bytes were folded into `block`.
struct folded {
    u8x16 block;
    const unsigned char *data;
    std::size_t length;
};

// Folds the tier's lanes while a stride remains and returns them as one
// block, each lane moved onto the last by its own distance. The input must
// be a stride long at least.
template <typename Order, typename Tier>
folded fold_lanes(u8x16 initial, const unsigned char *data, std::size_t length)
{
    constexpr std::size_t lanes = Tier::lanes;
    u8x16 sum[lanes];
    each_index<lanes>([&](auto i) { sum[i.value] = Order::load(data + 16 * i.value); });
    sum[0] ^= initial;
    constexpr multipliers across_lanes = Order::fold_by(128 * lanes);
    const u64x2 by = vector128::broadcast(across_lanes);
    for (data += Tier::stride, length -= Tier::stride; length >= Tier::stride; data += Tier::stride, length -= Tier::stride)
        each_index<lanes>([&](auto i) { sum[i.value] = vector128::fold(sum[i.value], by, Order::load(data + 16 * i.value)); });
    u8x16 block = sum[lanes - 1];
    each_index<lanes - 1>([&](auto i) {
        constexpr multipliers onto_last = Order::fold_by(static_cast<unsigned>(128 * (lanes - 1 - i.value)));
        block = vector128::fold(sum[i.value], vector128::broadcast(onto_last), block);
    });
    return {block, data, length};
}

template <typename Order>
folded first_block(u8x16 initial, const unsigned char *data, std::size_t length)
{
    return {Order::load(data) ^ initial, data + 16, length - 16};
}

// Every whole 16-byte block of an input of 16 bytes or more: the widest
// tier whose stride the input reaches, so that the products overlap, or the
// first block as it is; then one block at a time. Leaves fewer than 16
// bytes.
template <typename Order, typename... Tiers>
folded fold_blocks(std::uint32_t state, const unsigned char *data, std::size_t length)
{
    const u8x16 initial = Order::initial(state);
    folded f{};
    if (!((length >= Tiers::stride && (f = fold_lanes<Order, Tiers>(initial, data, length), true)) || ...))
        f = first_block<Order>(initial, data, length);
    constexpr multipliers across_block = Order::fold_by(128);
    for (; f.length >= 16; f.data += 16, f.length -= 16)
        f.block = vector128::fold(f.block, vector128::broadcast(across_block), Order::load(f.data));
    return f;
}

// A whole kernel: the register `state` and `length` bytes at `data` to the
// new register, with the tiers given, widest first (../fold_frame.h).
template <typename Order, typename... Tiers>
std::uint32_t fold(std::uint32_t state, const unsigned char *data, std::size_t length)
{
    return fold_frame<Order>(state, data, length, [](std::uint32_t s, const unsigned char *d, std::size_t n)
                                                      __attribute__((always_inline)) { return fold_blocks<Order, Tiers...>(s, d, n); });
}

} // namespace
