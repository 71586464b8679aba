#pragma once
// A CRC of 32 bits, reflected, with a processor's instructions that divide
// by its polynomial (crc32_chains.h) beside the reflected family's folding,
// on the architectures whose multiplier and CRC instructions run on
// different pipes: long inputs go in chunks, where both work at once. Each
// pass folds one stride of the chunk's first part into `lanes` vectors and
// takes `words_per_pass` words of each of the three parts after it into
// three chains, about as long as the products take. At the end of the chunk
// the lanes are reduced to a register, the four registers are moved ahead
// over the parts after them (one multiplication each) and added.
//
// Over the folder's reflected order (`Order`, whose members the fold driver
// lists, fold_driver.h), its `Steps` (crc32_chains.h) and `Products`, which
// gives the carry-less product of two 64-bit polynomials:
//   multiply(a, b)          the 128-bit product;
//   exclusive_or(a, b, c)   the sum of three products;
//   low_half(p)             its low 64 bits.
// The folding part reads every constant from the order, those of the CRC
// the instructions divide by; only the chains and the joining of the
// registers name the CRC. Included by the units built with the instructions
// and the multiplier; internal linkage, so that each keeps its own copy.

#include <cstddef>
#include <cstdint>

#include "crc32_chains.h"
#include "fold_driver.h"
#include "folding.h"

namespace tarvo::engines {

namespace {

// The sizes of a chunk: `lanes` vectors of the order folded `passes` times,
// and three parts of `words_per_pass` words a pass chained beside them.
template <std::size_t lane_count, std::size_t pass_count, std::size_t words>
struct chunk_shape {
    static constexpr std::size_t lanes = lane_count, passes = pass_count, words_per_pass = words, chains = 3;
    static constexpr std::size_t chained_bytes = 8 * words_per_pass * passes;

    template <class Order>
    static constexpr std::size_t folded_bytes = lanes * Order::vectors::bytes * passes;

    template <class Order>
    static constexpr std::size_t bytes = folded_bytes<Order> + chains * chained_bytes;
};

// The multiplier that moves a register over `bytes`: a reflected product
// comes out as a * b * x, and a step of eight bytes from a zero register
// multiplies by x^32 as it divides, so r * x^(8 bytes) mod G is that step
// over r times x^(8 bytes - 33) mod G, reflected.
template <class Steps>
constexpr std::uint64_t ahead_by_bytes(std::size_t bytes)
{
    using crc = typename Steps::crc;
    return folding::reflect(folding::x_pow_mod(8 * bytes - 33, crc::polynomial, crc::width), crc::width);
}

// ahead_by_parts<Shape, Steps>[p]: the multiplier that moves a register
// over p parts.
template <class Shape, class Steps>
constexpr std::uint64_t ahead_by_parts[Shape::chains + 1] = {0, ahead_by_bytes<Steps>(Shape::chained_bytes),
                                                             ahead_by_bytes<Steps>(2 * Shape::chained_bytes),
                                                             ahead_by_bytes<Steps>(3 * Shape::chained_bytes)};

// The register after one chunk at `data`.
template <class Shape, class Steps, class Products, class Order>
std::uint32_t crc32_chunk(const Order &order, std::uint32_t reg, const unsigned char *data)
{
    using lanes = lanes_of<Order, Shape::lanes>;
    constexpr std::size_t pass_words = 8 * Shape::words_per_pass, part = Shape::chained_bytes;
    const unsigned char *chained = data + Shape::template folded_bytes<Order>;
    three_registers r{0, 0, 0};
    lanes blocks(order, order.initial(reg), data);
    advance_chains<Steps>(r, chained, part, pass_words);
    for (std::size_t pass = 1; pass < Shape::passes; ++pass) {
        blocks.fold_in(data + lanes::stride * pass);
        advance_chains<Steps>(r, chained + pass_words * pass, part, pass_words);
    }
    constexpr const std::uint64_t *ahead = ahead_by_parts<Shape, Steps>;
    const auto moved = Products::exclusive_or(Products::multiply(order.reduce(blocks.narrow()), ahead[3]),
                                              Products::multiply(r.first, ahead[2]),
                                              Products::multiply(r.second, ahead[1]));
    return Steps::eight(0, Products::low_half(moved)) ^ r.third;
}

// The chunks of an input while they last, from the register `reg`; `data`
// and `length` are left at what follows them.
template <class Shape, class Steps, class Products, class Order>
std::uint32_t crc32_chunks(const Order &order, std::uint32_t reg, const unsigned char *&data, std::size_t &length)
{
    constexpr std::size_t chunk_bytes = Shape::template bytes<Order>;
    for (; length >= chunk_bytes; data += chunk_bytes, length -= chunk_bytes)
        reg = crc32_chunk<Shape, Steps, Products>(order, reg, data);
    return reg;
}

} // namespace

} // namespace tarvo::engines
