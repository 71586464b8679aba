#pragma once
// The x86 folding kernels of the CRC families (../crc_family.h): one body
// for each bit order and vector width, every constant taken at run time
// from the model, so that the same code serves every CRC of its order and
// names none. Over the vectors of vectors.h; internal linkage, as there.
//
// An input of 4 to 15 bytes is read with loads that stay within it and
// reduced by multiplications. One of 16 bytes or more is folded: `lanes`
// vectors side by side while a stride remains; one vector at a time while
// one remains; then up to three 128-bit blocks; the last partial block is
// appended with an overlapping load; and the one block left is reduced to
// the register by multiplications (Barrett). Each narrowing (the lanes onto
// one vector, a vector or the lanes onto one block, blocks onto the last)
// moves every block by its own distance in one step and adds the products
// as a tree, so that the serial chain is one multiplication and a few sums;
// where the input ends with its vectors, the last narrowing moves each block
// 64 bits further, straight to the 128 bits that Barrett takes. The
// mathematics of each step is in ../crc_family.cpp, which derives the
// constants.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "crc_family.h"
#include "each_lane.h"
#include "fold_frame.h"
#include "x86/short_loads.h"
#include "x86/vectors.h"

namespace tarvo::engines {

namespace {

// The multipliers of Vector::bytes / 16 consecutive blocks, from `at` on,
// one to a block: one load.
// (Held in a register: both halves of a fold read it, and as a memory
// operand of each the compilers would load it twice.)
template <typename Vector>
[[gnu::always_inline]] inline typename Vector::vector multipliers_at(const folding::multipliers *at)
{
    typename Vector::vector by = Vector::load(reinterpret_cast<const unsigned char *>(at));
    asm("" : "+v"(by));
    return by;
}

// The multipliers of a fold by `blocks` 128-bit blocks, in a 128-bit
// register.
template <unsigned blocks>
[[gnu::always_inline]] inline __m128i fold_by(const crc_fold_constants &k)
{
    return multipliers_at<xmm>(k.by_blocks + fold_index(blocks));
}

template <typename Vector, unsigned blocks>
[[gnu::always_inline]] inline typename Vector::vector fold_by_in(const crc_fold_constants &k)
{
    constexpr std::size_t index = fold_index(blocks);
    return Vector::broadcast(k.by_blocks[index]);
}

inline std::uint64_t low_lane(__m128i v)
{
    std::uint64_t lanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(lanes), v);
    return lanes[0];
}

inline std::uint64_t high_lane(__m128i v) { return low_lane(_mm_unpackhi_epi64(v, v)); }

// Reflected: blocks as they lie in memory, the register XORed into the
// first eight bytes.
struct reflected_family {
    template <typename Vector>
    static typename Vector::vector load(const unsigned char *at)
    {
        return Vector::load(at);
    }

    static __m128i initial(std::uint64_t reg) { return low_word(reg); }

    // The block with its first `tail` bytes removed and the 16 message bytes
    // that end at `end` appended: the removed bytes, top-aligned, are 128
    // bits ahead of the rest.
    static __m128i append(__m128i block, const unsigned char *end, std::size_t tail, __m128i by_block)
    {
        const __m128i pushed_out = shift_bytes(block, tail);
        const __m128i rest =
            _mm_blendv_epi8(xmm::load(end - 16), shift_bytes(block, 16 + tail), load_control(shift_controls + tail));
        return xmm::fold(pushed_out, by_block, rest);
    }

    // T of 128 bits, T1 (its high half, reflected) in the low lane: T mod
    // G', the register.
    static std::uint64_t barrett(__m128i t, const crc_fold_constants &k)
    {
        const __m128i barrett =
            _mm_set_epi64x(static_cast<long long>(k.barrett_generator), static_cast<long long>(k.barrett_quotient));
        const __m128i quotient = _mm_clmulepi64_si128(t, barrett, 0x00);        // q in the low lane
        const __m128i product = _mm_clmulepi64_si128(quotient, barrett, 0x10); // q * P' * x, low 64 in the high lane
        // q * p0, in the high lane (the low one is shifted out).
        const __m128i odd = _mm_and_si128(_mm_slli_si128(quotient, 8), _mm_set1_epi64x(static_cast<long long>(k.generator_odd)));
        return high_lane(_mm_xor_si128(_mm_xor_si128(t, product), odd));
    }

    // B * x^64 = H * x^128 + L * x^64 = T, then T mod G'.
    static std::uint64_t reduce(__m128i block, const crc_fold_constants &k)
    {
        return barrett(_mm_xor_si128(_mm_clmulepi64_si128(block, low_word(k.reduce), 0x00), _mm_srli_si128(block, 8)), k);
    }

    // 4 to 15 bytes, the register entering the first eight. Up to eight, the
    // sum C of the register and the message, times x^(8n), is T itself:
    // C moved up by 8 - n bytes. Longer, the message is a block, moved to
    // the top with zeros before it.
    static std::uint64_t short_input(std::uint64_t reg, const unsigned char *data, std::size_t length,
                                     const crc_fold_constants &k)
    {
        if (length <= 8)
            return barrett(shift_bytes(low_word(reg ^ load_word(data, length)), 8 + length), k);
        return reduce(shift_bytes(_mm_xor_si128(load_short(data, length), low_word(reg)), length), k);
    }
};

// Normal: each block with its bytes reversed, the register XORed into the
// first eight bytes, which land in the high lane.
struct normal_family {
    template <typename Vector>
    static typename Vector::vector load(const unsigned char *at)
    {
        return Vector::reverse_bytes(Vector::load(at));
    }

    static __m128i initial(std::uint64_t reg) { return _mm_set_epi64x(static_cast<long long>(reg), 0); }

    // As the reflected order's, with the bytes of a block in reverse order.
    static __m128i append(__m128i block, const unsigned char *end, std::size_t tail, __m128i by_block)
    {
        const __m128i pushed_out = shift_bytes(block, 32 - tail);
        const __m128i rest = _mm_blendv_epi8(shift_bytes(block, 16 - tail), load<xmm>(end - 16),
                                             load_control(shift_controls + 16 - tail));
        return xmm::fold(pushed_out, by_block, rest);
    }

    // T of 128 bits, T1 in the high lane: T mod G'.
    static std::uint64_t barrett(__m128i t, const crc_fold_constants &k)
    {
        const __m128i barrett =
            _mm_set_epi64x(static_cast<long long>(k.barrett_generator), static_cast<long long>(k.barrett_quotient));
        const __m128i quotient = _mm_xor_si128(t, _mm_clmulepi64_si128(t, barrett, 0x01)); // in the high lane
        return low_lane(_mm_xor_si128(t, _mm_clmulepi64_si128(quotient, barrett, 0x11)));
    }

    static std::uint64_t reduce(__m128i block, const crc_fold_constants &k)
    {
        return barrett(_mm_xor_si128(_mm_clmulepi64_si128(block, low_word(k.reduce), 0x01), _mm_slli_si128(block, 8)), k);
    }

    // As the reflected order's: up to eight bytes C = R + M * x^(64 - 8n),
    // moved up by n bytes, is T; longer, the message with its bytes
    // reversed at the bottom of a block, the register on its first eight.
    static std::uint64_t short_input(std::uint64_t reg, const unsigned char *data, std::size_t length,
                                     const crc_fold_constants &k)
    {
        if (length <= 8)
            return barrett(shift_bytes(low_word(reg ^ __builtin_bswap64(load_word(data, length))), 16 - length), k);
        const __m128i message = _mm_shuffle_epi8(load_short(data, length), load_control(reverse_controls + 16 - length));
        return reduce(_mm_xor_si128(message, shift_bytes(low_word(reg), 24 - length)), k);
    }
};

// The sum of `count` vectors, added as a tree of three-way sums, so that
// the sum waits on the last of them by a few steps only.
template <typename Vector, std::size_t count>
[[gnu::always_inline]] inline typename Vector::vector sum_of(const typename Vector::vector *terms)
{
    if constexpr (count == 1)
        return terms[0];
    else if constexpr (count == 2)
        return Vector::exclusive_or(terms[0], terms[1]);
    else {
        constexpr std::size_t third = count / 3;
        return Vector::exclusive_or(sum_of<Vector, third>(terms), sum_of<Vector, third>(terms + third),
                                    sum_of<Vector, count - 2 * third>(terms + 2 * third));
    }
}

// The lanes, in the order of the message, folded into one 128-bit block in
// one step: every block moved by its own distance onto the last block,
// whose multipliers are zero (it is added as it is), each lane's
// multipliers one load; then the blocks of the sum added. `to_remainder`:
// every block moved 64 bits further, the last too (by x^128 and x^64 mod
// G'), which leaves T, the 128 bits that Barrett reduces (as reduce leaves
// it of one block), a multiplication sooner.
template <typename Vector, bool to_remainder = false, std::size_t lanes>
[[gnu::always_inline]] inline __m128i narrow(const typename Vector::vector (&sum)[lanes], const crc_fold_constants &k)
{
    using vector = typename Vector::vector;
    constexpr std::size_t per_lane = Vector::bytes / 16;
#if defined(__AVX2__) && defined(__VPCLMULQDQ__)
    // One vector of two blocks: as two 128-bit blocks, the first folded onto
    // the last in fewer steps than the vector's own multiplications and sums.
    if constexpr (per_lane == 2 && lanes == 1 && !to_remainder) {
        const __m128i blocks[2] = {_mm256_castsi256_si128(sum[0]), _mm256_extracti128_si256(sum[0], 1)};
        return narrow<xmm>(blocks, k);
    }
#endif
    // One block a lane: the last lane is the last block itself.
    constexpr std::size_t multiplied = to_remainder || per_lane > 1 ? lanes : lanes - 1;
    constexpr std::size_t added = to_remainder ? 0 : 1;
    const folding::multipliers *first =
        (to_remainder ? k.reducing : k.by_blocks) + fold_index(static_cast<unsigned>(lanes * per_lane - 1));
    vector terms[2 * multiplied + added];
    each_lane<multiplied>([&](auto i) {
        const vector by = multipliers_at<Vector>(first + i.value * per_lane);
        terms[2 * i.value] = Vector::multiply_low(sum[i.value], by);
        terms[2 * i.value + 1] = Vector::multiply_high(sum[i.value], by);
    });
    if constexpr (added)
        terms[2 * multiplied] = Vector::last_block(sum[lanes - 1]);
    return Vector::sum_blocks(sum_of<Vector, 2 * multiplied + added>(terms));
}

// The lanes folded onto the last vector in one step, each moved by its own
// distance.
template <typename Vector, std::size_t lanes>
[[gnu::always_inline]] inline typename Vector::vector narrow_lanes(const typename Vector::vector (&sum)[lanes],
                                                                   const crc_fold_constants &k)
{
    using vector = typename Vector::vector;
    vector terms[2 * lanes - 1];
    each_lane<lanes - 1>([&](auto i) {
        constexpr unsigned blocks = static_cast<unsigned>(Vector::bytes / 16 * (lanes - 1 - i.value));
        const vector by = fold_by_in<Vector, blocks>(k);
        terms[2 * i.value] = Vector::multiply_low(sum[i.value], by);
        terms[2 * i.value + 1] = Vector::multiply_high(sum[i.value], by);
    });
    terms[2 * lanes - 2] = sum[lanes - 1];
    return sum_of<Vector, 2 * lanes - 1>(terms);
}

// The vectors of an input folded into one block, and whether that block is
// already T (narrow), the input having ended with them.
struct vector_part {
    __m128i block;
    bool reduced;
};

// `lanes` vectors side by side while a stride remains, then the whole
// vectors left one at a time, all folded into one 128-bit block; where no
// whole vector is left, the lanes are folded into it at once, and where
// nothing is left, into T. The input must be a stride long at least.
template <typename Order, typename Vector, std::size_t lanes>
[[gnu::always_inline]] inline vector_part fold_lanes(const crc_fold_constants &k, __m128i initial, const unsigned char *&data,
                                                     std::size_t &length)
{
    using vector = typename Vector::vector;
    constexpr std::size_t stride = lanes * Vector::bytes;
    // Every index is a constant (each_lane), so that the vectors stay in
    // registers.
    vector sum[lanes];
    each_lane<lanes>([&](auto i) { sum[i.value] = Order::template load<Vector>(data + i.value * Vector::bytes); });
    sum[0] = Vector::exclusive_or(sum[0], Vector::widen(initial));
    data += stride;
    length -= stride;
    if constexpr (lanes > 1) {
        const vector across_stride = fold_by_in<Vector, static_cast<unsigned>(stride / 16)>(k);
        for (; length >= stride; data += stride, length -= stride)
            each_lane<lanes>([&](auto i) {
                sum[i.value] = Vector::fold(sum[i.value], across_stride, Order::template load<Vector>(data + i.value * Vector::bytes));
            });
        if (length == 0)
            return {narrow<Vector, true>(sum, k), true};
        if (length < Vector::bytes)
            return {narrow<Vector>(sum, k), false};
    }
    vector last[1] = {narrow_lanes<Vector>(sum, k)};
    const vector across_vector = fold_by_in<Vector, static_cast<unsigned>(Vector::bytes / 16)>(k);
    for (; length >= Vector::bytes; data += Vector::bytes, length -= Vector::bytes)
        last[0] = Vector::fold(last[0], across_vector, Order::template load<Vector>(data));
    if (length == 0)
        return {narrow<Vector, true>(last, k), true};
    return {narrow<Vector>(last, k), false};
}

// The input from which a tier of `lanes` vectors is used: its stride, and
// for more than four lanes four strides: eight lanes pay where their loop
// runs several times; for less, four reach the end sooner, with less to
// narrow.
template <typename Vector, std::size_t lanes>
inline constexpr std::size_t tier_from = lanes * Vector::bytes * (lanes > 4 ? 4 : 1);

// The widest tier the input reaches, lane counts given widest first and
// ending with 1, folded into one block. The input must be a vector long at
// least.
template <typename Order, typename Vector, std::size_t lanes, std::size_t... narrower>
[[gnu::always_inline]] inline vector_part fold_first(const crc_fold_constants &k, __m128i initial, const unsigned char *&data,
                                                     std::size_t &length)
{
    if constexpr (sizeof...(narrower) == 0)
        return fold_lanes<Order, Vector, lanes>(k, initial, data, length);
    else {
        if (length >= tier_from<Vector, lanes>)
            return fold_lanes<Order, Vector, lanes>(k, initial, data, length);
        return fold_first<Order, Vector, narrower...>(k, initial, data, length);
    }
}

// What is left of an input after its first bytes were folded into `block`
// (for fold_blocks_left, ../fold_frame.h).
struct folded {
    __m128i block;
    const unsigned char *data;
    std::size_t length;
};

// `block` and the `count` whole blocks after it at `data` as one block,
// each moved by its distance from the last in the same step.
template <typename Order, std::size_t count>
[[gnu::always_inline]] inline __m128i fold_onto_last(__m128i block, const unsigned char *data, const crc_fold_constants &k)
{
    __m128i blocks[count + 1];
    blocks[0] = block;
    each_lane<count>([&](auto i) { blocks[i.value + 1] = Order::template load<xmm>(data + 16 * i.value); });
    return narrow<xmm>(blocks, k);
}

// A whole kernel: the register and `length` bytes at `data`, 4 or
// more, to the register after them, over the tiers of `lanes` (widest
// first, ending with 1).
template <typename Order, typename Vector, std::size_t... lanes>
[[gnu::always_inline]] inline std::uint64_t family_fold(const crc_fold_constants &k, std::uint64_t reg,
                                                        const unsigned char *data, std::size_t length)
{
    if (length < 16)
        return Order::short_input(reg, data, length, k);
    const __m128i initial = Order::initial(reg);
    __m128i block;
    if (length >= Vector::bytes) {
        const vector_part vectors = fold_first<Order, Vector, lanes...>(k, initial, data, length);
        if (vectors.reduced)
            return Order::barrett(vectors.block, k);
        block = vectors.block;
    } else {
        block = _mm_xor_si128(Order::template load<xmm>(data), initial);
        data += 16;
        length -= 16;
    }
    // (Most inputs leave no whole block here, and many no bytes: each asked
    // once.)
    folded f{block, data, length};
    if (f.length >= 16)
        f = fold_blocks_left(f, [&](__m128i sum, const unsigned char *at, auto count) {
            return fold_onto_last<Order, decltype(count)::value>(sum, at, k);
        });
    if (f.length > 0)
        f.block = Order::append(f.block, f.data + f.length, f.length, fold_by<1>(k));
    return Order::reduce(f.block, k);
}

} // namespace

} // namespace tarvo::engines
