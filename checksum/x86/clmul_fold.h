#pragma once
// The x86 fold driver: CRC folding with carry-less multiplication, for the
// 128-bit (PCLMULQDQ), 256-bit and 512-bit (VPCLMULQDQ) units, each built
// with its own instruction-set flags, over the vectors of vectors.h and the
// CRC orders of crc_orders.h. Its words are those of the arm64 driver:
//   tier<Vector, lanes>       lanes vectors side by side, a stride of
//                             lanes * Vector::bytes;
//   fold_lanes<Order, Tier>   the input folded a stride at a time and the
//                             lanes narrowed to one 128-bit block;
//   first_block<Order>        the first block taken as it is;
//   fold_blocks<Order, Tiers> every whole block, into one;
//   fold<Order, Tiers>        a whole kernel (../fold_frame.h): short inputs,
//                             fold_blocks, the tail appended, the block
//                             reduced.
// Everything here has internal linkage, so each unit keeps its own copy
// built for its own instruction set.
//
// Inputs of 16 bytes or more are folded: several vectors side by side while
// the input is long enough for them to pay, the 128-bit blocks left after
// that three at a time, the last partial block with an overlapping load,
// and the one block left is reduced to the register with multiplications.
// Shorter inputs are read with loads that stay within them and reduced the
// same way.

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "each_lane.h"
#include "fold_frame.h"
#include "x86/crc_orders.h"
#include "x86/vectors.h"

namespace tarvo::engines {

namespace {

// `lanes` vectors of `Vector` side by side, used from lanes * Vector::bytes
// bytes on.
template <typename Vector, std::size_t vector_lanes>
struct tier {
    using vector = Vector;
    static constexpr std::size_t lanes = vector_lanes;
    static constexpr std::size_t stride = lanes * Vector::bytes;
};

// Vectors first to first + half - 1 moved onto the next half, and so on
// down to one.
template <typename Order, typename Vector, std::size_t half, std::size_t first, std::size_t lanes>
[[gnu::always_inline]] inline void halve(typename Vector::vector (&sum)[lanes])
{
    const typename Vector::vector by = Vector::broadcast(across<Order, static_cast<unsigned>(8 * Vector::bytes * half)>);
    each_lane<half>([&](auto i) { sum[first + i.value + half] = Vector::fold(sum[first + i.value], by, sum[first + i.value + half]); });
    if constexpr (half > 1)
        halve<Order, Vector, half / 2, first + half>(sum);
}

// What is left of an input after its first bytes were folded into `block`.
struct folded {
    __m128i block;
    const unsigned char *data;
    std::size_t length;
};

// Folds the input with the tier's vectors while a stride remains, then one
// vector at a time if they are wider than a block, into one 128-bit block.
// `initial` enters the first block. The input must be a stride long at
// least.
template <typename Order, typename Tier>
[[gnu::always_inline]] inline folded fold_lanes(__m128i initial, const unsigned char *data, std::size_t length)
{
    using Vector = typename Tier::vector;
    using vector = typename Vector::vector;
    constexpr std::size_t lanes = Tier::lanes, stride = Tier::stride;

    // Every index below is a constant (each_lane), so that the vectors stay
    // in registers.
    vector sum[lanes];
    each_lane<lanes>([&](auto i) { sum[i.value] = Order::template load<Vector>(data + i.value * Vector::bytes); });
    // cppcheck-suppress constStatement ; cppcheck 2.10 misreads the call
    sum[0] = Vector::exclusive_or(sum[0], Vector::widen(initial));
    data += stride;
    length -= stride;

    const vector across_stride = Vector::broadcast(across<Order, 8 * stride>);
    for (; length >= stride; data += stride, length -= stride)
        each_lane<lanes>([&](auto i) { sum[i.value] = Vector::fold(sum[i.value], across_stride, Order::template load<Vector>(data + i.value * Vector::bytes)); });

    // Halving: each vector of the first half moved onto its partner in the
    // second, so that the products of one step overlap, until the last
    // vector holds them all.
    halve<Order, Vector, lanes / 2, 0>(sum);
    vector last = sum[lanes - 1];
    // Whole 128-bit blocks are left to fold, which takes several at once.
    if constexpr (Vector::bytes > 16) {
        const vector across_vector = Vector::broadcast(across<Order, 8 * Vector::bytes>);
        for (; length >= Vector::bytes; data += Vector::bytes, length -= Vector::bytes)
            last = Vector::fold(last, across_vector, Order::template load<Vector>(data));
    }
    return {Vector::template narrow<Order>(last), data, length};
}

// `block` and the `count` whole blocks after it at `data` as one block: each
// moved by its distance from the last in the same step, so that the
// products overlap instead of waiting on each other.
template <typename Order, std::size_t count>
[[gnu::always_inline]] inline __m128i fold_onto_last(__m128i block, const unsigned char *data)
{
    __m128i sum = xmm::fold(block, xmm::broadcast(across<Order, 128 * count>), Order::load(data + 16 * (count - 1)));
    each_lane<count - 1>([&](auto i) {
        sum = xmm::fold(Order::load(data + 16 * i.value), xmm::broadcast(across<Order, 128 * (count - 1 - i.value)>), sum);
    });
    return sum;
}

// The first block taken as it is, `initial` entering it.
template <typename Order>
[[gnu::always_inline]] inline folded first_block(__m128i initial, const unsigned char *data, std::size_t length)
{
    return {_mm_xor_si128(Order::load(data), initial), data + 16, length - 16};
}

// The first tier whose stride the input reaches folds it; below all of them
// the first block is taken as it is.
template <typename Order, typename Tier, typename... Narrower>
[[gnu::always_inline]] inline folded fold_first(__m128i initial, const unsigned char *data, std::size_t length)
{
    if (length >= Tier::stride)
        return fold_lanes<Order, Tier>(initial, data, length);
    if constexpr (sizeof...(Narrower) > 0)
        return fold_first<Order, Narrower...>(initial, data, length);
    else
        return first_block<Order>(initial, data, length);
}

// Every whole block of an input of 16 bytes or more: the tiers, then the
// blocks left three at a time, then the one or two left. Leaves fewer than
// 16 bytes.
template <typename Order, typename... Tiers>
[[gnu::always_inline]] inline folded fold_blocks(std::uint32_t state, const unsigned char *data, std::size_t length)
{
    // Below the narrowest tier, one test instead of one for each tier.
    constexpr std::size_t narrowest = std::min({Tiers::stride...});
    folded f = length < narrowest ? first_block<Order>(Order::initial(state), data, length)
                                  : fold_first<Order, Tiers...>(Order::initial(state), data, length);
    return fold_blocks_left(f, [](auto block, const unsigned char *at, auto count) {
        return fold_onto_last<Order, decltype(count)::value>(block, at);
    });
}

// A whole kernel: the register `state` and `length` bytes at `data` to the
// new register, with the tiers given, widest first (../fold_frame.h).
template <typename Order, typename... Tiers>
[[gnu::always_inline]] inline std::uint32_t fold(std::uint32_t state, const unsigned char *data, std::size_t length)
{
    return fold_frame<Order>(state, data, length, [](std::uint32_t s, const unsigned char *d, std::size_t n)
                                                      __attribute__((always_inline)) { return fold_blocks<Order, Tiers...>(s, d, n); });
}

} // namespace

} // namespace tarvo::engines
