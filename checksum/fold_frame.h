#pragma once
// The frame of every CRC folding kernel, over a kernel folder's CRC order
// (its members fold_from, short_input, append and reduce: see
// x86/crc_orders.h or arm64/crc_orders.h) and its fold_blocks. Inputs
// shorter than the order folds go to short_input; longer ones are folded
// block by block, the last partial block is appended, and the one block
// left is reduced to the register. Internal linkage: each kernel unit keeps
// its own copy, built with its own flags.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace tarvo::engines {

namespace {

// The whole blocks left after the lanes of the folders that fold the last
// ones onto the block before them three at a time (x86, POWER): three at a
// time while there are, then the one or two left. `fold_onto_last(block,
// data, count)` folds `count` blocks at `data`, given as a
// std::integral_constant, onto `block`. Leaves fewer than 16 bytes.
template <typename Folded, typename FoldOntoLast>
[[gnu::always_inline]] inline Folded fold_blocks_left(Folded f, FoldOntoLast fold_onto_last)
{
    for (; f.length >= 48; f.data += 48, f.length -= 48)
        f.block = fold_onto_last(f.block, f.data, std::integral_constant<std::size_t, 3>{});
    if (f.length >= 32) {
        f.block = fold_onto_last(f.block, f.data, std::integral_constant<std::size_t, 2>{});
        f.data += 32;
        f.length -= 32;
    } else if (f.length >= 16) {
        f.block = fold_onto_last(f.block, f.data, std::integral_constant<std::size_t, 1>{});
        f.data += 16;
        f.length -= 16;
    }
    return f;
}

// `fold_blocks(state, data, length)` folds every whole block of 16 bytes or
// more into one, returning it as `block` with what is left after it, fewer
// than 16 bytes, as `data` and `length`.
template <typename Order, typename FoldBlocks>
[[gnu::always_inline]] inline std::uint32_t fold_frame(std::uint32_t state, const unsigned char *data, std::size_t length,
                                                       FoldBlocks fold_blocks)
{
    if (length < Order::fold_from)
        return length == 0 ? state : Order::short_input(state, data, length);
    auto f = fold_blocks(state, data, length);
    if (f.length > 0)
        f.block = Order::append(f.block, f.data + f.length, f.length);
    return Order::reduce(f.block);
}

} // namespace

} // namespace tarvo::engines
