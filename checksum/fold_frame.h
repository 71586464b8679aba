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

namespace {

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
