#pragma once
// The POWER fold driver: CRC folding with VPMSUMD over the vectors of
// vectors.h and the CRC orders of crc_orders.h, for the unit of both CRCs.
// Its words are those of the x86 and arm64 drivers:
//   tier<lanes>               lanes blocks side by side, a stride of
//                             16 * lanes bytes;
//   fold_lanes<Order, Tier>   the input folded a stride at a time and the
//                             lanes narrowed to one block;
//   first_block<Order>        the first block taken as it is;
//   fold_blocks<Order, Tier>  every whole block, into one;
//   fold<Order, Tier>         a whole kernel (../fold_frame.h): short inputs,
//                             fold_blocks, the tail appended, the block
//                             reduced.
// Internal linkage, as vectors.h.

#include <cstddef>
#include <cstdint>

#include "each_lane.h"
#include "fold_frame.h"
#include "power/crc_orders.h"
#include "power/vectors.h"

namespace tarvo::engines {

namespace {

template <std::size_t lane_count>
struct tier {
    static constexpr std::size_t lanes = lane_count, stride = 16 * lanes;
};

// What is left of an input after its first bytes were folded into `block`.
struct folded {
    vector_u64 block;
    const unsigned char *data;
    std::size_t length;
};

// Folds the tier's lanes while a stride remains, `initial` entering the
// first, and returns them as one block: every sum moved at once onto the
// last, each by its own distance. The input must be a stride long at least.
template <typename Order, typename Tier>
folded fold_lanes(vector_u64 initial, const unsigned char *data, std::size_t length)
{
    constexpr std::size_t lanes = Tier::lanes, stride = Tier::stride;
    vector_u64 sum[lanes];
    each_lane<lanes>([&](auto i) { sum[i.value] = Order::load(data, 16 * i.value); });
    sum[0] ^= initial;
    data += stride;
    length -= stride;
    const vector_u64 across_stride = vector128::broadcast(across<Order, 8 * stride>);
    for (; length >= stride; data += stride, length -= stride)
        each_lane<lanes>([&](auto i) { sum[i.value] = vector128::fold(sum[i.value], across_stride, Order::load(data, 16 * i.value)); });
    vector_u64 block = sum[lanes - 1];
    each_lane<lanes - 1>([&](auto i) {
        block = vector128::fold(sum[i.value], vector128::broadcast(across<Order, static_cast<unsigned>(128 * (lanes - 1 - i.value))>), block);
    });
    return {block, data, length};
}

// `block` and the `count` whole blocks after it at `data` as one block: each
// moved by its distance from the last in the same step, so that the
// products overlap instead of waiting on each other.
template <typename Order, std::size_t count>
vector_u64 fold_onto_last(vector_u64 block, const unsigned char *data)
{
    vector_u64 sum = vector128::fold(block, vector128::broadcast(across<Order, 128 * count>), Order::load(data, 16 * (count - 1)));
    each_lane<count - 1>([&](auto i) {
        sum = vector128::fold(Order::load(data, 16 * i.value), vector128::broadcast(across<Order, 128 * (count - 1 - i.value)>), sum);
    });
    return sum;
}

// The first block taken as it is, `initial` entering it.
template <typename Order>
folded first_block(vector_u64 initial, const unsigned char *data, std::size_t length)
{
    return {Order::load(data) ^ initial, data + 16, length - 16};
}

// Every whole block of an input of 16 bytes or more: the tier's lanes where
// the input reaches its stride, then the blocks left three at a time, then
// the one or two left. Leaves fewer than 16 bytes.
template <typename Order, typename Tier>
folded fold_blocks(std::uint32_t state, const unsigned char *data, std::size_t length)
{
    folded f = length >= Tier::stride ? fold_lanes<Order, Tier>(Order::initial(state), data, length)
                                      : first_block<Order>(Order::initial(state), data, length);
    return fold_blocks_left(f, [](auto block, const unsigned char *at, auto count) {
        return fold_onto_last<Order, decltype(count)::value>(block, at);
    });
}

// A whole kernel: the register `state` and `length` bytes at `data` to the
// new register (../fold_frame.h).
template <typename Order, typename Tier>
std::uint32_t fold(std::uint32_t state, const unsigned char *data, std::size_t length)
{
    return fold_frame<Order>(state, data, length, [](std::uint32_t s, const unsigned char *d, std::size_t n)
                                                      __attribute__((always_inline)) { return fold_blocks<Order, Tier>(s, d, n); });
}

} // namespace

} // namespace tarvo::engines
