#pragma once
// The fold driver of every folding kernel of the CRC families
// (crc_family.h), on every architecture: one body over a folder's vectors
// and its two bit orders, every constant read at run time from the model,
// so that the same code serves every CRC and names none. The mathematics of
// each step is in crc_family.cpp, which derives the constants.
//
// An input of 4 to 15 bytes goes to the order's short_input, and one shorter
// than a vector to behind_zeros where the order has it (and it pays). One of
// 16 bytes or more is folded: `lanes` vectors side by side while a stride
// remains (the widest tier the input reaches); the vectors left one at a
// time; the blocks left `blocks_at_once` at a time onto the last; the last
// partial block appended; and the one block left reduced to the register
// (Barrett).
// Each narrowing (the lanes onto one vector or one block, blocks onto the
// last) moves every block by its own distance in one step and adds the
// products as a tree, so that the serial chain is one multiplication and a
// few sums; where the input ends with its lanes, the narrowing moves each
// block 64 bits further, straight to the 128 bits T that Barrett takes.
//
// A folder's vectors (`Vectors`, x86/vectors.h lists them) give:
//   vector, bytes           the register type, and its width (16, 32, 64);
//   broadcast(m)            the multipliers m in every block;
//   fold(v, by, next)       each block of v moved by the distance of `by`,
//                           and next added;
//   products, multiply(v, by, out)  the `products` terms of that move
//                           (two, the products of each half; one where the
//                           multiplier adds them itself), written to out;
//   exclusive_or(a, b), exclusive_or(a, b, c);
//   blocks_at_once          the whole blocks left after the vectors folded
//                           at once: three where a multiplication takes
//                           several cycles beside others, else one;
// wider than one block: widen(block), last_block(v), sum_blocks(v), and
// load_multipliers(at), the multipliers of consecutive blocks from `at`
// (optional for one block: else broadcast); two blocks wide, split(v, out).
//
// A folder's order of a family (a value over family_multipliers) gives:
//   vectors, blocks         its vectors, and those of one 128-bit block;
//   load(at), load_block(at)  the bytes at `at` as the folding wants them;
//   initial(reg)            the register as a block, added to the first;
//   append(block, end, tail)  the block followed by the last `tail` bytes
//                           (1 to 15) of the input, which ends at `end`;
//   barrett(t), reduce(block)  T, or a folded block, to the register;
//   short_input(reg, data, length)  the register after 4 to 15 bytes;
// and optionally head(reg, data, length), the first bytes up to an aligned
// boundary folded into one block (a folder whose loads must be aligned);
// fold_strides(sum, by, data, end), its own loop over whole strides; and
// behind_zeros(initial, data, length), an input shorter than a vector as the
// last bytes of one, with zeros before it and the initial block added to
// its first.
// No byte outside the input is read. Internal linkage: each kernel unit
// keeps its own copy, built with its own flags.

#include <cstddef>
#include <cstdint>

#include "crc_family.h"
#include "each_lane.h"

namespace tarvo::engines {

namespace {

// `lanes` vectors side by side, from an input of `from_strides` strides.
template <std::size_t lane_count, std::size_t from_strides = 1>
struct tier {
    static constexpr std::size_t lanes = lane_count;

    template <class Vectors>
    static constexpr std::size_t from = lanes * Vectors::bytes * from_strides;
};

// The multipliers of Vectors::bytes / 16 consecutive blocks, from `at` on,
// one to a block.
template <class Vectors>
[[gnu::always_inline]] inline auto multipliers_at(const folding::multipliers *at)
{
    if constexpr (requires { Vectors::load_multipliers(at); })
        return Vectors::load_multipliers(at);
    else
        return Vectors::broadcast(*at);
}

// The multipliers of a fold by `blocks` 128-bit blocks, in every block.
template <class Vectors, unsigned blocks>
[[gnu::always_inline]] inline auto fold_by(const crc_fold_constants &k)
{
    constexpr std::size_t index = fold_index(blocks);
    return Vectors::broadcast(k.by_blocks[index]);
}

// The sum of `count` vectors, added as a tree of three-way sums, so that
// the sum waits on the last of them by a few steps only.
template <class Vectors, std::size_t count>
[[gnu::always_inline]] inline typename Vectors::vector sum_of(const typename Vectors::vector *terms)
{
    if constexpr (count == 1)
        return terms[0];
    else if constexpr (count == 2)
        return Vectors::exclusive_or(terms[0], terms[1]);
    else {
        constexpr std::size_t third = count / 3;
        return Vectors::exclusive_or(sum_of<Vectors, third>(terms), sum_of<Vectors, third>(terms + third),
                                     sum_of<Vectors, count - 2 * third>(terms + 2 * third));
    }
}

// The lanes, in the order of the message, folded into one 128-bit block in
// one step: every block moved by its own distance onto the last block,
// whose multipliers are zero (it is added as it is); then the blocks of the
// sum added. `to_remainder`: every block moved 64 bits further, the last
// too, which leaves T, the 128 bits that Barrett reduces (as reduce leaves
// it of one block), a multiplication sooner.
template <class Blocks, class Vectors, bool to_remainder = false, std::size_t lanes>
[[gnu::always_inline]] inline typename Blocks::vector narrow(const typename Vectors::vector (&sum)[lanes],
                                                             const crc_fold_constants &k)
{
    using vector = typename Vectors::vector;
    constexpr std::size_t per_lane = Vectors::bytes / 16;
    if constexpr (per_lane == 2 && lanes == 1 && !to_remainder) {
        // One vector of two blocks: as two 128-bit blocks, the first folded
        // onto the last in fewer steps than the vector's own multiplications
        // and sums.
        typename Blocks::vector blocks[2];
        Vectors::split(sum[0], blocks);
        return narrow<Blocks, Blocks>(blocks, k);
    } else {
        // One block a lane: the last lane is the last block itself.
        constexpr std::size_t multiplied = to_remainder || per_lane > 1 ? lanes : lanes - 1;
        constexpr std::size_t added = to_remainder ? 0 : 1;
        constexpr std::size_t products = Vectors::products;
        const folding::multipliers *first =
            (to_remainder ? k.reducing : k.by_blocks) + fold_index(static_cast<unsigned>(lanes * per_lane - 1));
        vector terms[products * multiplied + added];
        each_lane<multiplied>([&](auto i) {
            Vectors::multiply(sum[i.value], multipliers_at<Vectors>(first + i.value * per_lane), terms + products * i.value);
        });
        if constexpr (added) {
            if constexpr (per_lane == 1)
                terms[products * multiplied] = sum[lanes - 1];
            else
                terms[products * multiplied] = Vectors::last_block(sum[lanes - 1]);
        }
        const vector total = sum_of<Vectors, products * multiplied + added>(terms);
        if constexpr (per_lane == 1)
            return total;
        else
            return Vectors::sum_blocks(total);
    }
}

// The lanes folded onto the last vector in one step, each moved by its own
// distance.
template <class Vectors, std::size_t lanes>
[[gnu::always_inline]] inline typename Vectors::vector narrow_lanes(const typename Vectors::vector (&sum)[lanes],
                                                                    const crc_fold_constants &k)
{
    using vector = typename Vectors::vector;
    constexpr std::size_t products = Vectors::products;
    vector terms[products * (lanes - 1) + 1];
    each_lane<lanes - 1>([&](auto i) {
        constexpr unsigned blocks = static_cast<unsigned>(Vectors::bytes / 16 * (lanes - 1 - i.value));
        Vectors::multiply(sum[i.value], fold_by<Vectors, blocks>(k), terms + products * i.value);
    });
    terms[products * (lanes - 1)] = sum[lanes - 1];
    return sum_of<Vectors, products * (lanes - 1) + 1>(terms);
}

// `lanes` vectors carried side by side, a stride of lanes * Vectors::bytes
// at a time. Every index is a constant (each_lane), so that the vectors stay
// in registers.
template <class Order, std::size_t lanes>
struct lanes_of {
    using vectors = typename Order::vectors;
    using blocks = typename Order::blocks;
    static constexpr std::size_t stride = lanes * vectors::bytes;

    const Order &order;
    typename vectors::vector sum[lanes];

    // The first vectors, at `at`, `initial` added to the first block.
    [[gnu::always_inline]] lanes_of(const Order &of, typename blocks::vector initial, const unsigned char *at) : order(of)
    {
        each_lane<lanes>([&](auto i) { sum[i.value] = order.load(at + i.value * vectors::bytes); });
        if constexpr (vectors::bytes == 16)
            sum[0] = vectors::exclusive_or(sum[0], initial);
        else
            sum[0] = vectors::exclusive_or(sum[0], vectors::widen(initial));
    }

    // The multipliers that move every vector over one stride.
    [[gnu::always_inline]] auto across_stride() const
    {
        return fold_by<vectors, static_cast<unsigned>(stride / 16)>(order.constants);
    }

    // The next stride, at `at`: each sum moved over it and added.
    template <class By>
    [[gnu::always_inline]] void fold_in(const unsigned char *at, By by)
    {
        each_lane<lanes>([&](auto i) { sum[i.value] = vectors::fold(sum[i.value], by, order.load(at + i.value * vectors::bytes)); });
    }

    [[gnu::always_inline]] void fold_in(const unsigned char *at) { fold_in(at, across_stride()); }

    // Every stride from `data` while one remains.
    [[gnu::always_inline]] void fold_strides(const unsigned char *&data, std::size_t &length)
    {
        if constexpr (requires { order.fold_strides(sum, across_stride(), data, data); }) {
            if (length >= stride) {
                const unsigned char *end = data + length / stride * stride;
                order.fold_strides(sum, across_stride(), data, end);
                data = end;
                length %= stride;
            }
        } else {
            const auto by = across_stride();
            for (; length >= stride; data += stride, length -= stride)
                fold_in(data, by);
        }
    }

    // One block, or T (`to_remainder`).
    template <bool to_remainder = false>
    [[gnu::always_inline]] typename blocks::vector narrow() const
    {
        return engines::narrow<blocks, vectors, to_remainder>(sum, order.constants);
    }
};

// The vectors of an input folded into one block, and whether that block is
// already T, the input having ended with them.
template <class Order>
struct vector_part {
    typename Order::blocks::vector block;
    bool reduced;
};

// `lanes` vectors side by side while a stride remains, then the whole
// vectors left one at a time, all folded into one 128-bit block; where no
// whole vector is left, the lanes are folded into it at once, and where
// nothing is left, into T. The input must be a stride long at least.
template <class Order, std::size_t lanes>
[[gnu::always_inline]] inline vector_part<Order> fold_lanes(const Order &order, typename Order::blocks::vector initial,
                                                            const unsigned char *&data, std::size_t &length)
{
    using vectors = typename Order::vectors;
    lanes_of<Order, lanes> sums(order, initial, data);
    data += sums.stride;
    length -= sums.stride;
    if constexpr (lanes > 1) {
        sums.fold_strides(data, length);
        if (length == 0)
            return {sums.template narrow<true>(), true};
        if (vectors::bytes == 16 || length < vectors::bytes)
            return {sums.narrow(), false};
    }
    if constexpr (vectors::bytes == 16) {
        return {sums.sum[0], false};
    } else {
        typename vectors::vector last[1] = {narrow_lanes<vectors>(sums.sum, order.constants)};
        const auto across_vector = fold_by<vectors, static_cast<unsigned>(vectors::bytes / 16)>(order.constants);
        for (; length >= vectors::bytes; data += vectors::bytes, length -= vectors::bytes)
            last[0] = vectors::fold(last[0], across_vector, order.load(data));
        if (length == 0)
            return {narrow<typename Order::blocks, vectors, true>(last, order.constants), true};
        return {narrow<typename Order::blocks, vectors>(last, order.constants), false};
    }
}

// The widest tier the input reaches, tiers given widest first, folded into
// one block; the input reaches the last.
template <class Order, class Tier, class... Narrower>
[[gnu::always_inline]] inline vector_part<Order> fold_tiers(const Order &order, typename Order::blocks::vector initial,
                                                            const unsigned char *&data, std::size_t &length)
{
    if constexpr (sizeof...(Narrower) > 0) {
        if (length < Tier::template from<typename Order::vectors>)
            return fold_tiers<Order, Narrower...>(order, initial, data, length);
    }
    return fold_lanes<Order, Tier::lanes>(order, initial, data, length);
}

// An input of 16 bytes or more that reaches no tier: the first block as it
// is, or the whole input behind zeros (T).
template <class Order>
[[gnu::always_inline]] inline vector_part<Order> below_tiers(const Order &order, typename Order::blocks::vector initial,
                                                             const unsigned char *&data, std::size_t &length)
{
    if constexpr (requires { order.behind_zeros(initial, data, length); }) {
        // More than two blocks and not whole blocks: the input behind zeros,
        // which leave the CRC as it is, folded to T in one step. Up to two
        // blocks, and in whole blocks, the blocks' own path is as quick and
        // its latency shorter. (The hint keeps the shorter inputs' path in
        // line: a taken jump there cost them a tenth in throughput.)
        if (__builtin_expect(length > 32, 0) && length % 16 != 0) {
            const typename Order::vectors::vector whole[1] = {order.behind_zeros(initial, data, length)};
            data += length;
            length = 0;
            return {narrow<typename Order::blocks, typename Order::vectors, true>(whole, order.constants), true};
        }
    }
    const auto block = Order::blocks::exclusive_or(order.load_block(data), initial);
    data += 16;
    length -= 16;
    return {block, false};
}

// The input's vectors folded into one block, over the tiers given, widest
// first; below the last, as below_tiers. The shortest inputs are told apart
// first, in one comparison.
template <class Order, class... Tiers>
[[gnu::always_inline]] inline vector_part<Order> fold_first(const Order &order, typename Order::blocks::vector initial,
                                                            const unsigned char *&data, std::size_t &length)
{
    constexpr std::size_t from[] = {Tiers::template from<typename Order::vectors>...};
    if (length < from[sizeof...(Tiers) - 1])
        return below_tiers(order, initial, data, length);
    return fold_tiers<Order, Tiers...>(order, initial, data, length);
}

// `block` and the `count` whole blocks after it at `data` as one block,
// each moved by its distance from the last in the same step.
template <class Order, std::size_t count>
[[gnu::always_inline]] inline typename Order::blocks::vector fold_onto_last(const Order &order,
                                                                            typename Order::blocks::vector block,
                                                                            const unsigned char *data)
{
    using blocks = typename Order::blocks;
    typename blocks::vector sum[count + 1];
    sum[0] = block;
    each_lane<count>([&](auto i) { sum[i.value + 1] = order.load_block(data + 16 * i.value); });
    return narrow<blocks, blocks>(sum, order.constants);
}

// The whole blocks left after the vectors, onto `block`: blocks_at_once
// at a time while there are, then the one or two left. Leaves fewer than
// 16 bytes.
template <class Order>
[[gnu::always_inline]] inline typename Order::blocks::vector fold_blocks_left(const Order &order,
                                                                              typename Order::blocks::vector block,
                                                                              const unsigned char *&data,
                                                                              std::size_t &length)
{
    if constexpr (Order::vectors::blocks_at_once == 1) {
        for (; length >= 16; data += 16, length -= 16)
            block = fold_onto_last<Order, 1>(order, block, data);
    } else {
        for (; length >= 48; data += 48, length -= 48)
            block = fold_onto_last<Order, 3>(order, block, data);
        if (length >= 32) {
            block = fold_onto_last<Order, 2>(order, block, data);
            data += 32;
            length -= 32;
        } else if (length >= 16) {
            block = fold_onto_last<Order, 1>(order, block, data);
            data += 16;
            length -= 16;
        }
    }
    return block;
}

// The last block of an input: the `length` bytes left at `data` (0 to 15)
// appended, and reduced to the register.
template <class Order>
[[gnu::always_inline]] inline std::uint64_t reduce_last(const Order &order, typename Order::blocks::vector block,
                                                        const unsigned char *data, std::size_t length)
{
    if (length > 0)
        block = order.append(block, data + length, length);
    return order.reduce(block);
}

// A whole kernel of a family: the register `reg` in the family's 64-bit form
// and `length` bytes at `data`, 4 or more (the engine cuts shorter ones), to
// the register after them, over the tiers given, widest first.
template <class Order, class... Tiers>
[[gnu::always_inline]] inline std::uint64_t fold_family(const Order &order, std::uint64_t reg, const unsigned char *data,
                                                        std::size_t length)
{
    using blocks = typename Order::blocks;
    if (length < 16)
        return order.short_input(reg, data, length);
    typename blocks::vector initial;
    if constexpr (requires { order.head(reg, data, length); }) {
        // The head folded into a block ahead of the rest: moved over one
        // block, it is what the first block of the rest adds.
        const auto head = order.head(reg, data, length);
        data = head.data;
        length = head.length;
        if (length < 16)
            return reduce_last(order, head.block, data, length);
        initial = blocks::fold(head.block, fold_by<blocks, 1>(order.constants), order.initial(0));
    } else {
        initial = order.initial(reg);
    }
    const vector_part<Order> part = fold_first<Order, Tiers...>(order, initial, data, length);
    if (part.reduced)
        return order.barrett(part.block);
    // (Most inputs leave no whole block here, and many no bytes: each asked
    // once.)
    typename blocks::vector block = part.block;
    if (length >= 16)
        block = fold_blocks_left(order, block, data, length);
    return reduce_last(order, block, data, length);
}

} // namespace

} // namespace tarvo::engines
