#pragma once
// The fold driver of the CRC families' kernels on processors whose vector
// registers hold one 128-bit block (arm64, s390x), over a folder's family
// orders: each gives
//   block_vector                 its vectors (broadcast, fold), as for
//                                block_fold.h;
//   load(at), initial(reg)       a block of the message, and the register
//                                as a block;
//   append(block, end, tail, by) the last `tail` bytes, 1 to 15, appended;
//   reduce(block, constants)     the register a block stands for;
// every constant taken at run time from the model (crc_family.h), so that
// one body serves every CRC of an order. Four blocks side by side while 64
// bytes remain, folded onto the last at once, then one block at a time.
// Inputs of 16 bytes or more. Internal linkage: each kernel unit keeps its
// own copy, built with its own flags.

#include <cstddef>
#include <cstdint>

#include "crc_family.h"
#include "each_lane.h"

namespace tarvo::engines {

namespace {

template <typename Order, unsigned blocks>
[[gnu::always_inline]] inline auto family_by(const crc_fold_constants &k)
{
    constexpr std::size_t index = fold_index(blocks);
    return Order::block_vector::broadcast(k.by_blocks[index]);
}

template <typename Order>
[[gnu::always_inline]] inline std::uint64_t family_block_fold(const crc_fold_constants &k, std::uint64_t reg,
                                                              const unsigned char *data, std::size_t length)
{
    using vectors = typename Order::block_vector;
    using vector = typename vectors::vector;
    constexpr std::size_t lanes = 4;
    vector block;
    if (length >= 16 * lanes) {
        vector sum[lanes];
        each_lane<lanes>([&](auto i) { sum[i.value] = Order::load(data + 16 * i.value); });
        sum[0] = sum[0] ^ Order::initial(reg);
        data += 16 * lanes;
        length -= 16 * lanes;
        const auto across = family_by<Order, lanes>(k);
        for (; length >= 16 * lanes; data += 16 * lanes, length -= 16 * lanes)
            each_lane<lanes>([&](auto i) { sum[i.value] = vectors::fold(sum[i.value], across, Order::load(data + 16 * i.value)); });
        block = sum[lanes - 1];
        each_lane<lanes - 1>([&](auto i) {
            block = vectors::fold(sum[i.value], family_by<Order, static_cast<unsigned>(lanes - 1 - i.value)>(k), block);
        });
    } else {
        block = Order::load(data) ^ Order::initial(reg);
        data += 16;
        length -= 16;
    }
    const auto across_block = family_by<Order, 1>(k);
    for (; length >= 16; data += 16, length -= 16)
        block = vectors::fold(block, across_block, Order::load(data));
    if (length > 0)
        block = Order::append(block, data + length, length, across_block);
    return Order::reduce(block, k);
}

} // namespace

} // namespace tarvo::engines
