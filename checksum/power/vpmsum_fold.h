#pragma once
// The POWER fold driver: CRC folding with VPMSUMD over the vectors of
// vectors.h, for the units of the CRC families (family_orders.h). Its words
// are those of the x86 and arm64 drivers:
//   tier<lanes>               lanes blocks side by side, a stride of
//                             16 * lanes bytes;
//   fold_lanes<Order, Tier>   the input folded a stride at a time and the
//                             lanes narrowed to one block;
//   first_block<Order>        the first block taken as it is;
//   fold_blocks<Order, Tiers> every whole block, into one, with the tiers
//                             given, widest first;
//   fold_family<Order, Tiers> a whole kernel of a family, from 4 bytes on
//                             (../crc_family.h): short inputs, fold_blocks,
//                             the tail appended, the block reduced.
// The multipliers of each fold come from the order object, which reads them
// from its model's constants (across, below). Internal linkage, as
// vectors.h.

#include <cstddef>
#include <cstdint>

#include "each_lane.h"
#include "fold_frame.h"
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

// The multipliers of a fold by `bits` as VPMSUMD takes them, from the
// order's model's `constants` at run time (its fold_by<bits>).
template <unsigned bits, typename Order>
[[gnu::always_inline]] inline vector_u64 across(const Order &order)
{
    return vector128::broadcast(order.template fold_by<bits>());
}

// The `count` sums from `first` on as one block. Up to eight, every sum is
// moved at once onto the last, each by its own distance, so that the
// products overlap; more, the first half is moved onto the second until
// eight are left, as a family's constants have every distance up to 7
// blocks but not all above.
template <std::size_t first, std::size_t count, typename Order, std::size_t lanes>
[[gnu::always_inline]] inline vector_u64 narrow(const Order &order, vector_u64 (&sum)[lanes])
{
    if constexpr (count > 8) {
        constexpr std::size_t half = count / 2;
        const vector_u64 by = across<static_cast<unsigned>(128 * half)>(order);
        each_lane<half>([&](auto i) { sum[first + half + i.value] = vector128::fold(sum[first + i.value], by, sum[first + half + i.value]); });
        return narrow<first + half, half>(order, sum);
    } else {
        vector_u64 block = sum[first + count - 1];
        each_lane<count - 1>([&](auto i) {
            block = vector128::fold(sum[first + i.value], across<static_cast<unsigned>(128 * (count - 1 - i.value))>(order), block);
        });
        return block;
    }
}

// Folds the tier's lanes while a stride remains, `initial` entering the
// first, and returns them as one block. The input must be a stride long at
// least.
template <typename Order, typename Tier>
[[gnu::always_inline]] inline folded fold_lanes(const Order &order, vector_u64 initial, const unsigned char *data, std::size_t length)
{
    constexpr std::size_t lanes = Tier::lanes, stride = Tier::stride;
    vector_u64 sum[lanes];
    each_lane<lanes>([&](auto i) { sum[i.value] = Order::load(data, 16 * i.value); });
    sum[0] ^= initial;
    data += stride;
    length -= stride;
    const vector_u64 across_stride = across<8 * stride>(order);
    for (; length >= stride; data += stride, length -= stride)
        each_lane<lanes>([&](auto i) { sum[i.value] = vector128::fold(sum[i.value], across_stride, Order::load(data, 16 * i.value)); });
    return {narrow<0, lanes>(order, sum), data, length};
}

// `block` and the `count` whole blocks after it at `data` as one block: each
// moved by its distance from the last in the same step, so that the
// products overlap instead of waiting on each other.
template <typename Order, std::size_t count>
vector_u64 fold_onto_last(const Order &order, vector_u64 block, const unsigned char *data)
{
    vector_u64 sum = vector128::fold(block, across<128 * count>(order), Order::load(data, 16 * (count - 1)));
    each_lane<count - 1>([&](auto i) {
        sum = vector128::fold(Order::load(data, 16 * i.value), across<128 * (count - 1 - i.value)>(order), sum);
    });
    return sum;
}

// The first block taken as it is, `initial` entering it.
template <typename Order>
folded first_block(vector_u64 initial, const unsigned char *data, std::size_t length)
{
    return {Order::load(data) ^ initial, data + 16, length - 16};
}

// Every whole block of an input of 16 bytes or more, `initial` entering the
// first: the lanes of the widest tier whose stride the input reaches, then
// the blocks left three at a time, then the one or two left. Leaves fewer
// than 16 bytes.
template <typename Order, typename... Tiers>
[[gnu::always_inline]] inline folded fold_blocks(const Order &order, vector_u64 initial, const unsigned char *data, std::size_t length)
{
    folded f{};
    if (!((length >= Tiers::stride && (f = fold_lanes<Order, Tiers>(order, initial, data, length), true)) || ...))
        f = first_block<Order>(initial, data, length);
    return fold_blocks_left(f, [&](auto block, const unsigned char *at, auto count) {
        return fold_onto_last<Order, decltype(count)::value>(order, block, at);
    });
}

// A whole kernel of a family: the register `reg` in the family's 64-bit form
// and `length` bytes at `data`, 4 or more (the order's short_input takes
// those under 16), to the register after them.
template <typename Order, typename... Tiers>
[[gnu::always_inline]] inline std::uint64_t fold_family(const Order &order, std::uint64_t reg, const unsigned char *data,
                                                        std::size_t length)
{
    if (length < 16)
        return order.short_input(reg, data, length);
    folded f = fold_blocks<Order, Tiers...>(order, Order::initial(reg), data, length);
    if (f.length > 0)
        f.block = order.append(f.block, f.data + f.length, f.length);
    return order.reduce(f.block);
}

} // namespace

} // namespace tarvo::engines
