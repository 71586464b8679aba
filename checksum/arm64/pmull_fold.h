#pragma once
// The 64-bit ARM fold driver: CRC folding with PMULL over the vectors of
// vectors.h and the CRC orders of crc_orders.h, for the units of both CRCs.
// Its words are those of the x86 driver:
//   tier<lanes>               lanes blocks side by side, a stride of
//                             16 * lanes bytes;
//   lanes_of<Order, lanes>    the blocks in flight: started, folded a
//                             stride at a time, narrowed to one block;
//   fold_lanes<Order, Tier>   the input folded a stride at a time and the
//                             lanes narrowed to one block;
//   first_block<Order>        the first block taken as it is;
//   fold_blocks<Order, Tiers> every whole block, into one;
//   fold<Order, Tiers>        a whole kernel (../fold_frame.h): short inputs,
//                             fold_blocks, the tail appended, the block
//                             reduced.
// Internal linkage, as vectors.h.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "arm64/crc_orders.h"
#include "arm64/vectors.h"
#include "fold_frame.h"

namespace {

template <std::size_t lane_count>
struct tier {
    static constexpr std::size_t lanes = lane_count, stride = 16 * lanes;
};

// What is left of an input after its first bytes were folded into `block`.
struct folded {
    uint8x16_t block;
    const unsigned char *data;
    std::size_t length;
};

// `lanes` blocks carried side by side, 16 * lanes bytes at a time.
template <typename Order, std::size_t lanes>
struct lanes_of {
    uint8x16_t sum[lanes];

    // The first blocks, at `at`, `initial` XORed into the first.
    lanes_of(uint8x16_t initial, const unsigned char *at)
    {
        for (std::size_t i = 0; i < lanes; ++i)
            sum[i] = Order::load(at + 16 * i);
        sum[0] = veorq_u8(sum[0], initial);
    }

    // The next blocks, at `at`: each sum moved over them and added.
    void fold_in(const unsigned char *at)
    {
        constexpr multipliers across_lanes = Order::fold_by(128 * lanes);
        for (std::size_t i = 0; i < lanes; ++i)
            sum[i] = vector128::fold(sum[i], vector128::broadcast(across_lanes), Order::load(at + 16 * i));
    }

    // One block: every sum moved at once onto the last, each by its own
    // distance.
    uint8x16_t narrow() const
    {
        struct distances {
            multipliers by[lanes - 1];
        };
        constexpr distances onto_last = [] {
            distances d{};
            for (std::size_t i = 0; i + 1 < lanes; ++i)
                d.by[i] = Order::fold_by(static_cast<unsigned>(128 * (lanes - 1 - i)));
            return d;
        }();
        uint8x16_t block = sum[lanes - 1];
        for (std::size_t i = 0; i + 1 < lanes; ++i)
            block = vector128::fold(sum[i], vector128::broadcast(onto_last.by[i]), block);
        return block;
    }
};

// Folds the tier's lanes while a stride remains and returns them as one
// block. The input must be a stride long at least.
template <typename Order, typename Tier>
folded fold_lanes(uint8x16_t initial, const unsigned char *data, std::size_t length)
{
    lanes_of<Order, Tier::lanes> blocks(initial, data);
    data += Tier::stride;
    length -= Tier::stride;
    for (; length >= Tier::stride; data += Tier::stride, length -= Tier::stride)
        blocks.fold_in(data);
    return {blocks.narrow(), data, length};
}

template <typename Order>
folded first_block(uint8x16_t initial, const unsigned char *data, std::size_t length)
{
    return {veorq_u8(Order::load(data), initial), data + 16, length - 16};
}

// Every whole 16-byte block of an input of 16 bytes or more: the widest
// tier whose stride the input reaches, so that the products overlap, or the
// first block as it is; then one block at a time. Leaves fewer than 16
// bytes.
template <typename Order, typename... Tiers>
folded fold_blocks(std::uint32_t state, const unsigned char *data, std::size_t length)
{
    const uint8x16_t initial = Order::initial(state);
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
