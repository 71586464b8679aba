#pragma once
// CRC folding with carry-less multiplication, for the 128-bit (PCLMULQDQ),
// 256-bit and 512-bit (VPCLMULQDQ) units, each built with its own
// instruction-set flags; the mathematics is in ../folding.h. Everything here
// has internal linkage, so each unit keeps its own copy built for its own
// instruction set.
//
// Inputs of 16 bytes or more are folded: several vectors side by side while
// the input is long enough for them to pay, the 128-bit blocks left after
// that three at a time, the last partial block with an overlapping load,
// and the one block left is reduced to the register with multiplications.
// Shorter inputs are read with loads that stay within them and reduced the
// same way.

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "folding.h"
#include "short_loads.h"
#include "slicing.h"

namespace {

using folding::multipliers;

// The multipliers of a fold by `bits`, fixed at compile time (the
// derivation is a loop of that many steps).
template <typename Order, unsigned bits>
inline constexpr multipliers across = Order::fold_by(bits);

// 128-bit blocks one at a time.
struct xmm {
    using vector = __m128i;
    static constexpr std::size_t bytes = 16;

    static vector load(const unsigned char *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); }

    // Bytes 15 down to 0.
    static vector reverse_control() { return _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); }

    static vector reverse_bytes(vector v) { return _mm_shuffle_epi8(v, reverse_control()); }

    static vector broadcast(multipliers m)
    {
        return _mm_set_epi64x(static_cast<long long>(m.high), static_cast<long long>(m.low));
    }

    // block * x^D + next, with `by` the multipliers for D.
    static vector fold(vector block, vector by, vector next)
    {
        return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(block, by, 0x00), _mm_clmulepi64_si128(block, by, 0x11)),
                             next);
    }

    static vector widen(__m128i block) { return block; }

    static vector exclusive_or(vector a, vector b) { return _mm_xor_si128(a, b); }

    template <typename Order>
    static __m128i narrow(vector v)
    {
        return v;
    }
};

#if defined(__AVX2__) && defined(__VPCLMULQDQ__)
// Two 128-bit blocks side by side in one 256-bit register.
struct ymm {
    using vector = __m256i;
    static constexpr std::size_t bytes = 32;

    static vector load(const unsigned char *at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at)); }

    // Each 128-bit lane as xmm has it.
    static vector reverse_bytes(vector v) { return _mm256_shuffle_epi8(v, _mm256_broadcastsi128_si256(xmm::reverse_control())); }
    static vector broadcast(multipliers m) { return _mm256_broadcastsi128_si256(xmm::broadcast(m)); }

    static vector fold(vector block, vector by, vector next)
    {
        return _mm256_xor_si256(
            _mm256_xor_si256(_mm256_clmulepi64_epi128(block, by, 0x00), _mm256_clmulepi64_epi128(block, by, 0x11)), next);
    }

    static vector widen(__m128i block) { return _mm256_inserti128_si256(_mm256_setzero_si256(), block, 0); }

    static vector exclusive_or(vector a, vector b) { return _mm256_xor_si256(a, b); }

    // The two blocks folded into one.
    template <typename Order>
    static __m128i narrow(vector v)
    {
        constexpr multipliers across_block = Order::fold_by(128);
        return xmm::fold(_mm256_castsi256_si128(v), xmm::broadcast(across_block), _mm256_extracti128_si256(v, 1));
    }
};
#endif

#ifdef __AVX512F__
// Four 128-bit blocks side by side in one 512-bit register.
struct zmm {
    using vector = __m512i;
    static constexpr std::size_t bytes = 64;

    static vector load(const unsigned char *at) { return _mm512_loadu_si512(at); }

    // Each 128-bit lane as xmm has it.
    static vector reverse_bytes(vector v) { return _mm512_shuffle_epi8(v, _mm512_maskz_broadcast_i32x4(0xFFFF, xmm::reverse_control())); }
    static vector broadcast(multipliers m) { return _mm512_maskz_broadcast_i32x4(0xFFFF, xmm::broadcast(m)); }

    static vector fold(vector block, vector by, vector next)
    {
        // 0x96: the XOR of all three operands.
        return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(block, by, 0x00),
                                         _mm512_clmulepi64_epi128(block, by, 0x11), next, 0x96);
    }

    static vector widen(__m128i block) { return _mm512_zextsi128_si512(block); }

    static vector exclusive_or(vector a, vector b) { return _mm512_xor_si512(a, b); }

    // The four blocks folded into one: the first three moved by 384, 256
    // and 128 bits at once, onto the last.
    template <typename Order>
    static __m128i narrow(vector v)
    {
        constexpr multipliers first = Order::fold_by(384), second = Order::fold_by(256), third = Order::fold_by(128);
        const __m512i by = _mm512_set_epi64(0, 0, static_cast<long long>(third.high), static_cast<long long>(third.low),
                                            static_cast<long long>(second.high), static_cast<long long>(second.low),
                                            static_cast<long long>(first.high), static_cast<long long>(first.low));
        const __m512i moved = fold(v, by, _mm512_maskz_mov_epi64(0xC0, v));
        // (The zero-masking forms of the extraction keep GCC 12's headers
        // from warning of an undefined source.)
        const __m256i half = _mm256_xor_si256(_mm512_maskz_extracti64x4_epi64(0xF, moved, 0),
                                              _mm512_maskz_extracti64x4_epi64(0xF, moved, 1));
        return _mm_xor_si128(_mm256_castsi256_si128(half), _mm256_extracti128_si256(half, 1));
    }
};
#endif


// Where each CRC's register enters, and how the last block is reduced to it.
struct reflected_crc32 : folding::crc32 {
    // XORed into the first four message bytes.
    static __m128i initial(std::uint32_t reg) { return _mm_cvtsi32_si128(static_cast<int>(reg)); }

    // A block with its first `length` bytes (1 to 15) removed and `last`,
    // the 16 message bytes that end at the same place, appended: as the
    // removed bytes, top-aligned, 128 bits ahead of the rest.
    static __m128i append(__m128i block, __m128i last, std::size_t length)
    {
        const __m128i ahead = shift_bytes(block, length);
        const __m128i rest = _mm_blendv_epi8(last, shift_bytes(block, 16 + length), load_control(shift_controls + length));
        return xmm::fold(ahead, xmm::broadcast(across<folding::crc32, 128>), rest);
    }

    // T of degree below 96 in bits 0 to 95, reflected: T mod G, the
    // register.
    static std::uint32_t barrett(__m128i t)
    {
        const __m128i constants =
            _mm_set_epi64x(static_cast<long long>(barrett_generator), static_cast<long long>(barrett_quotient));
        const __m128i quotient = _mm_clmulepi64_si128(t, constants, 0x00);
        return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(t, _mm_clmulepi64_si128(quotient, constants, 0x10)), 2));
    }

    static std::uint32_t reduce(__m128i block)
    {
        const __m128i across_half = _mm_cvtsi64_si128(static_cast<long long>(across<folding::crc32, 64>.low));
        return barrett(_mm_xor_si128(_mm_clmulepi64_si128(block, across_half, 0x00), _mm_srli_si128(block, 8)));
    }

    // 1 to 15 bytes: the register enters the first four, and the message is
    // reduced. Up to 8 bytes it is T itself, moved up to end at bit 63;
    // longer, it is a block, moved to the top. Under four bytes a few table
    // lookups are quicker than any multiplication.
    static std::uint32_t short_input(std::uint32_t reg, const unsigned char *data, std::size_t length)
    {
        if (length < 4)
            return slicing::crc32_bytes(reg, data, length);
        if (length <= 8) {
            const std::uint64_t t = (load_word(data, length) ^ reg) << (64 - 8 * length);
            return barrett(_mm_cvtsi64_si128(static_cast<long long>(t)));
        }
        const __m128i message = _mm_xor_si128(load_short(data, length), _mm_cvtsi32_si128(static_cast<int>(reg)));
        return reduce(shift_bytes(message, length));
    }
};

struct augmented_crc16c : folding::crc16c {
    // R * x^(8n) mod G for a register R ahead of n bytes, n up to 16.
    static __m128i ahead_of(std::uint32_t reg, std::size_t bytes)
    {
        return _mm_clmulepi64_si128(_mm_cvtsi32_si128(static_cast<int>(reg)),
                                    _mm_cvtsi64_si128(static_cast<long long>(ahead[bytes])), 0x00);
    }

    // R * x^128 mod G, folded into the low 32 bits of the first block.
    static __m128i initial(std::uint32_t reg) { return ahead_of(reg, 16); }

    // As for CRC-32, with the bytes of a block in reverse order.
    static __m128i append(__m128i block, __m128i last, std::size_t length)
    {
        const __m128i ahead = shift_bytes(block, 32 - length);
        const __m128i rest = _mm_blendv_epi8(shift_bytes(block, 16 - length), xmm::reverse_bytes(last),
                                             load_control(shift_controls + 16 - length));
        return xmm::fold(ahead, xmm::broadcast(across<folding::crc16c, 128>), rest);
    }

    // U of 64 bits in the low lane: U mod G.
    static std::uint32_t barrett(__m128i u)
    {
        const __m128i constants =
            _mm_set_epi64x(static_cast<long long>(barrett_generator), static_cast<long long>(barrett_quotient));
        const __m128i quotient = _mm_clmulepi64_si128(u, constants, 0x00); // in the high lane
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_xor_si128(u, _mm_clmulepi64_si128(quotient, constants, 0x11)))) &
               0xFFFF;
    }

    static std::uint32_t reduce(__m128i block)
    {
        const __m128i high_halves = _mm_unpackhi_epi32(block, _mm_setzero_si128());
        return barrett(xmm::fold(high_halves, xmm::broadcast(reduce_high_half), block));
    }

    // 1 to 15 bytes at the bottom of a block, the register ahead of them.
    static std::uint32_t short_input(std::uint32_t reg, const unsigned char *data, std::size_t length)
    {
        const __m128i message = _mm_shuffle_epi8(load_short(data, length), load_control(reverse_controls + 16 - length));
        if (length <= 6) { // R * x^(8n) still within 64 bits
            const std::uint64_t ahead_of_message = std::uint64_t{reg} << (8 * length);
            return barrett(_mm_xor_si128(message, _mm_cvtsi64_si128(static_cast<long long>(ahead_of_message))));
        }
        return reduce(_mm_xor_si128(message, ahead_of(reg, length)));
    }
};

template <typename Order, typename Vector>
typename Vector::vector load(const unsigned char *at)
{
    if constexpr (Order::reflected)
        return Vector::load(at);
    else
        return Vector::reverse_bytes(Vector::load(at));
}

// `lanes` vectors of `Vector` side by side, used from lanes * Vector::bytes
// bytes on.
template <typename Vector, std::size_t vector_lanes>
struct tier {
    using vector = Vector;
    static constexpr std::size_t lanes = vector_lanes;
    static constexpr std::size_t stride = lanes * Vector::bytes;
};

// f(i) for each lane i, i a compile-time constant.
template <std::size_t lanes, typename F>
[[gnu::always_inline]] inline void each_lane(F f)
{
    [&]<std::size_t... i>(std::index_sequence<i...>) { (f(std::integral_constant<std::size_t, i>{}), ...); }(
        std::make_index_sequence<lanes>{});
}

// Vectors first to first + half - 1 moved onto the next half, and so on
// down to one.
template <typename Order, typename Vector, std::size_t half, std::size_t first, std::size_t lanes>
[[gnu::always_inline]] inline void halve(typename Vector::vector (&sum)[lanes])
{
    const typename Vector::vector by = Vector::broadcast(across<Order, static_cast<unsigned>(8 * Vector::bytes * half)>);
    each_lane<half>([&](auto i) { sum[first + i + half] = Vector::fold(sum[first + i], by, sum[first + i + half]); });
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
[[gnu::always_inline]] inline folded fold_vectors(__m128i initial, const unsigned char *data, std::size_t length)
{
    using Vector = typename Tier::vector;
    using vector = typename Vector::vector;
    constexpr std::size_t lanes = Tier::lanes, stride = Tier::stride;

    // Every index below is a constant (each_lane), so that the vectors stay
    // in registers.
    vector sum[lanes];
    each_lane<lanes>([&](auto i) { sum[i] = load<Order, Vector>(data + i * Vector::bytes); });
    sum[0] = Vector::exclusive_or(sum[0], Vector::widen(initial));
    data += stride;
    length -= stride;

    const vector across_stride = Vector::broadcast(across<Order, 8 * stride>);
    for (; length >= stride; data += stride, length -= stride)
        each_lane<lanes>([&](auto i) { sum[i] = Vector::fold(sum[i], across_stride, load<Order, Vector>(data + i * Vector::bytes)); });

    // Halving: each vector of the first half moved onto its partner in the
    // second, so that the products of one step overlap, until the last
    // vector holds them all.
    halve<Order, Vector, lanes / 2, 0>(sum);
    vector last = sum[lanes - 1];
    // Whole 128-bit blocks are left to fold, which takes several at once.
    if constexpr (Vector::bytes > 16) {
        const vector across_vector = Vector::broadcast(across<Order, 8 * Vector::bytes>);
        for (; length >= Vector::bytes; data += Vector::bytes, length -= Vector::bytes)
            last = Vector::fold(last, across_vector, load<Order, Vector>(data));
    }
    return {Vector::template narrow<Order>(last), data, length};
}

// `block` and the `count` whole blocks after it at `data` as one block: each
// moved by its distance from the last in the same step, so that the
// products overlap instead of waiting on each other.
template <typename Order, std::size_t count>
[[gnu::always_inline]] inline __m128i fold_onto_last(__m128i block, const unsigned char *data)
{
    __m128i sum = xmm::fold(block, xmm::broadcast(across<Order, 128 * count>), load<Order, xmm>(data + 16 * (count - 1)));
    each_lane<count - 1>([&](auto i) {
        sum = xmm::fold(load<Order, xmm>(data + 16 * i), xmm::broadcast(across<Order, 128 * (count - 1 - i)>), sum);
    });
    return sum;
}

// The first block taken as it is, `initial` entering it.
template <typename Order>
[[gnu::always_inline]] inline folded first_block(__m128i initial, const unsigned char *data, std::size_t length)
{
    return {_mm_xor_si128(load<Order, xmm>(data), initial), data + 16, length - 16};
}

// The first tier whose stride the input reaches folds it; below all of them
// the first block is taken as it is.
template <typename Order, typename Tier, typename... Narrower>
[[gnu::always_inline]] inline folded fold_first(__m128i initial, const unsigned char *data, std::size_t length)
{
    if (length >= Tier::stride)
        return fold_vectors<Order, Tier>(initial, data, length);
    if constexpr (sizeof...(Narrower) > 0)
        return fold_first<Order, Narrower...>(initial, data, length);
    else
        return first_block<Order>(initial, data, length);
}

// A whole kernel: the register `state` and `length` bytes at `data` to the
// new register, with the tiers given, widest first.
template <typename Order, typename... Tiers>
[[gnu::always_inline]] inline std::uint32_t fold(std::uint32_t state, const unsigned char *data, std::size_t length)
{
    if (length < 16)
        return length == 0 ? state : Order::short_input(state, data, length);
    // Below the narrowest tier, one test instead of one for each tier.
    constexpr std::size_t narrowest = std::min({Tiers::stride...});
    auto [block, rest, left] = length < narrowest ? first_block<Order>(Order::initial(state), data, length)
                                                  : fold_first<Order, Tiers...>(Order::initial(state), data, length);
    // The whole blocks three at a time, then the one or two left.
    for (; left >= 48; rest += 48, left -= 48)
        block = fold_onto_last<Order, 3>(block, rest);
    if (left >= 32) {
        block = fold_onto_last<Order, 2>(block, rest);
        rest += 32;
        left -= 32;
    } else if (left >= 16) {
        block = fold_onto_last<Order, 1>(block, rest);
        rest += 16;
        left -= 16;
    }
    if (left > 0)
        block = Order::append(block, xmm::load(rest + left - 16), left);
    return Order::reduce(block);
}

} // namespace
