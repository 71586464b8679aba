#pragma once
// The fold driver of the processors whose vector registers hold one 128-bit
// block (arm64, arm32, s390x), over a folder's family orders: each order names
// its vectors as `block_vector` (arm64/vectors.h with PMULL and PMULL2,
// arm32/vectors.h with VMULL.P64, s390x/vectors.h with VGFM), which gives
//   vector                    the register type;
//   broadcast(m)              the multipliers of a fold as `fold` takes them;
//   fold(block, by, next)     block moved on by the distance of `by`, and
//                             next added.
// An order is a value: that of a CRC family (../crc_family.h) holds its
// model's `constants`, read at run time, and gives the multipliers of a
// fold by `distance` bits as fold_by<distance>().
// Its words are those of the x86 driver:
//   tier<lanes>               lanes blocks side by side, a stride of
//                             16 * lanes bytes;
//   lanes_of<Order, lanes>    the blocks in flight: started, folded a
//                             stride at a time, narrowed to one block;
//   fold_lanes<Order, Tier>   the input folded a stride at a time and the
//                             lanes narrowed to one block;
//   first_block<Order>        the first block taken as it is;
//   fold_blocks<Order, Tiers> every whole block, into one;
//   fold_family<Order, Tiers> a whole kernel of a family: inputs of 4 to 15
//                             bytes (the engine cuts shorter ones) to the
//                             order's short_input; longer ones fold_blocks,
//                             the tail appended, the block reduced.
// Internal linkage: each kernel unit keeps its own copy, built with its own
// flags.

#include <cstddef>
#include <cstdint>

#include "each_lane.h"
#include "folding.h"

namespace tarvo::engines {

namespace {

template <std::size_t lane_count>
struct tier {
    static constexpr std::size_t lanes = lane_count, stride = 16 * lanes;
};

// The multipliers of a fold by `distance` bits, from the order's model.
template <unsigned distance, typename Order>
[[gnu::always_inline]] inline folding::multipliers multipliers_of(const Order &order)
{
    return order.template fold_by<distance>();
}

// What is left of an input after its first bytes were folded into `block`.
template <typename Order>
struct folded {
    typename Order::block_vector::vector block;
    const unsigned char *data;
    std::size_t length;
};

// `lanes` blocks carried side by side, 16 * lanes bytes at a time.
template <typename Order, std::size_t lanes>
struct lanes_of {
    using vectors = typename Order::block_vector;
    Order order;
    typename vectors::vector sum[lanes];

    // The first blocks, at `at`, `initial` XORed into the first.
    lanes_of(const Order &of, typename vectors::vector initial, const unsigned char *at) : order(of)
    {
        each_lane<lanes>([&](auto i) { sum[i.value] = order.load(at + 16 * i.value); });
        sum[0] ^= initial;
    }

    // The next blocks, at `at`: each sum moved over them and added.
    void fold_in(const unsigned char *at)
    {
        const auto by = vectors::broadcast(multipliers_of<128 * lanes>(order));
        each_lane<lanes>([&](auto i) { sum[i.value] = vectors::fold(sum[i.value], by, order.load(at + 16 * i.value)); });
    }

    // One block: every sum moved at once onto the last, each by its own
    // distance.
    typename vectors::vector narrow() const
    {
        typename vectors::vector block = sum[lanes - 1];
        each_lane<lanes - 1>([&](auto i) {
            const auto by = vectors::broadcast(multipliers_of<static_cast<unsigned>(128 * (lanes - 1 - i.value))>(order));
            block = vectors::fold(sum[i.value], by, block);
        });
        return block;
    }
};

// Folds the tier's lanes while a stride remains and returns them as one
// block. The input must be a stride long at least.
template <typename Order, typename Tier>
folded<Order> fold_lanes(const Order &order, typename Order::block_vector::vector initial, const unsigned char *data,
                         std::size_t length)
{
    lanes_of<Order, Tier::lanes> blocks(order, initial, data);
    data += Tier::stride;
    length -= Tier::stride;
    for (; length >= Tier::stride; data += Tier::stride, length -= Tier::stride)
        blocks.fold_in(data);
    return {blocks.narrow(), data, length};
}

template <typename Order>
folded<Order> first_block(const Order &order, typename Order::block_vector::vector initial, const unsigned char *data,
                          std::size_t length)
{
    return {order.load(data) ^ initial, data + 16, length - 16};
}

// Every whole 16-byte block of an input of 16 bytes or more: the widest
// tier whose stride the input reaches, so that the products overlap, or the
// first block as it is; then one block at a time. Leaves fewer than 16
// bytes. `state` is the register of the order's family.
template <typename Order, typename... Tiers>
folded<Order> fold_blocks(const Order &order, auto state, const unsigned char *data, std::size_t length)
{
    using vectors = typename Order::block_vector;
    const typename vectors::vector initial = order.initial(state);
    folded<Order> f{};
    if (!((length >= Tiers::stride && (f = fold_lanes<Order, Tiers>(order, initial, data, length), true)) || ...))
        f = first_block<Order>(order, initial, data, length);
    for (; f.length >= 16; f.data += 16, f.length -= 16)
        f.block = vectors::fold(f.block, vectors::broadcast(multipliers_of<128>(order)), order.load(f.data));
    return f;
}

// A whole kernel of a family: the register and `length` bytes at `data`,
// fold_from or more (../crc_family.h), to the register after them.
template <typename Order, typename... Tiers>
std::uint64_t fold_family(const Order &order, std::uint64_t reg, const unsigned char *data, std::size_t length)
{
    if (length < 16)
        return order.short_input(reg, data, length);
    folded<Order> f = fold_blocks<Order, Tiers...>(order, reg, data, length);
    if (f.length > 0)
        f.block = order.append(f.block, f.data + f.length, f.length);
    return order.reduce(f.block);
}

} // namespace

} // namespace tarvo::engines
