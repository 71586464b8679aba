#pragma once
// The two bit orders of the CRC families (../crc_family.h) as the fold
// driver takes them (../fold_driver.h lists an order's members), over the
// x86 vectors of any width (`Vectors`, vectors.h): the lanes in those, one
// block in xmm. Every constant is read at run time from the model's, so that
// the same code serves every CRC of its order. An input of 4 to 15 bytes is
// read with loads that stay within it and reduced by multiplications. The
// mathematics of each step is in ../crc_family.cpp, which derives the
// constants. Internal linkage, as vectors.h.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "crc_family.h"
#include "x86/short_loads.h"
#include "x86/vectors.h"

namespace tarvo::engines {

namespace {

inline std::uint64_t low_lane(__m128i v)
{
    std::uint64_t lanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(lanes), v);
    return lanes[0];
}

inline std::uint64_t high_lane(__m128i v) { return low_lane(_mm_unpackhi_epi64(v, v)); }

// The multipliers of a fold by one block, in a register.
inline __m128i across_block(const crc_fold_constants &k) { return xmm::load_multipliers(k.by_blocks + fold_index(1)); }

// Reflected: blocks as they lie in memory, the register XORed into the
// first eight bytes.
template <typename Vectors>
struct reflected_family : family_multipliers {
    using vectors = Vectors;
    using blocks = xmm;

    static typename Vectors::vector load(const unsigned char *at) { return Vectors::load(at); }
    static __m128i load_block(const unsigned char *at) { return xmm::load(at); }

    static __m128i initial(std::uint64_t reg) { return low_word(reg); }

    // The block with its first `tail` bytes removed and the 16 message bytes
    // that end at `end` appended: the removed bytes, top-aligned, are 128
    // bits ahead of the rest.
    __m128i append(__m128i block, const unsigned char *end, std::size_t tail) const
    {
        const __m128i pushed_out = shift_bytes(block, tail);
        const __m128i rest =
            _mm_blendv_epi8(xmm::load(end - 16), shift_bytes(block, 16 + tail), load_control(shift_controls + tail));
        return xmm::fold(pushed_out, across_block(constants), rest);
    }

    // T of 128 bits, T1 (its high half, reflected) in the low lane: T mod
    // G', the register.
    std::uint64_t barrett(__m128i t) const
    {
        const crc_fold_constants &k = constants;
        const __m128i barrett =
            _mm_set_epi64x(static_cast<long long>(k.barrett_generator), static_cast<long long>(k.barrett_quotient));
        const __m128i quotient = _mm_clmulepi64_si128(t, barrett, 0x00);        // q in the low lane
        const __m128i product = _mm_clmulepi64_si128(quotient, barrett, 0x10); // q * P' * x, low 64 in the high lane
        // q * p0, in the high lane (the low one is shifted out).
        const __m128i odd = _mm_and_si128(_mm_slli_si128(quotient, 8), _mm_set1_epi64x(static_cast<long long>(k.generator_odd)));
        return high_lane(_mm_xor_si128(_mm_xor_si128(t, product), odd));
    }

    // B * x^64 = H * x^128 + L * x^64 = T, then T mod G'.
    std::uint64_t reduce(__m128i block) const
    {
        const crc_fold_constants &k = constants;
        return barrett(_mm_xor_si128(_mm_clmulepi64_si128(block, low_word(k.reduce), 0x00), _mm_srli_si128(block, 8)));
    }

#ifdef __AVX512VBMI__
    // Less than a vector, in one (vectors.h), the initial block added to the
    // first bytes as they lie.
    template <class V = Vectors>
    static typename V::vector behind_zeros(__m128i initial, const unsigned char *data, std::size_t length)
        requires requires { &V::load_behind_zeros; }
    {
        return V::load_behind_zeros(data, length, initial, V::positions(false));
    }
#endif

    // 4 to 15 bytes, the register entering the first eight. Up to eight, the
    // sum C of the register and the message, times x^(8n), is T itself:
    // C moved up by 8 - n bytes. Longer, the message is a block, moved to
    // the top with zeros before it.
    std::uint64_t short_input(std::uint64_t reg, const unsigned char *data, std::size_t length) const
    {
        if (length <= 8)
            return barrett(shift_bytes(low_word(reg ^ load_word(data, length)), 8 + length));
        return reduce(shift_bytes(_mm_xor_si128(load_short(data, length), low_word(reg)), length));
    }
};

// Normal: each block with its bytes reversed, the register XORed into the
// first eight bytes, which land in the high lane.
template <typename Vectors>
struct normal_family : family_multipliers {
    using vectors = Vectors;
    using blocks = xmm;

    static typename Vectors::vector load(const unsigned char *at) { return Vectors::reverse_bytes(Vectors::load(at)); }
    static __m128i load_block(const unsigned char *at) { return xmm::reverse_bytes(xmm::load(at)); }

    static __m128i initial(std::uint64_t reg) { return _mm_set_epi64x(static_cast<long long>(reg), 0); }

    // As the reflected order's, with the bytes of a block in reverse order.
    __m128i append(__m128i block, const unsigned char *end, std::size_t tail) const
    {
        const __m128i pushed_out = shift_bytes(block, 32 - tail);
        const __m128i rest = _mm_blendv_epi8(shift_bytes(block, 16 - tail), load_block(end - 16),
                                             load_control(shift_controls + 16 - tail));
        return xmm::fold(pushed_out, across_block(constants), rest);
    }

    // T of 128 bits, T1 in the high lane: T mod G'.
    std::uint64_t barrett(__m128i t) const
    {
        const crc_fold_constants &k = constants;
        const __m128i barrett =
            _mm_set_epi64x(static_cast<long long>(k.barrett_generator), static_cast<long long>(k.barrett_quotient));
        const __m128i quotient = _mm_xor_si128(t, _mm_clmulepi64_si128(t, barrett, 0x01)); // in the high lane
        return low_lane(_mm_xor_si128(t, _mm_clmulepi64_si128(quotient, barrett, 0x11)));
    }

    std::uint64_t reduce(__m128i block) const
    {
        const crc_fold_constants &k = constants;
        return barrett(_mm_xor_si128(_mm_clmulepi64_si128(block, low_word(k.reduce), 0x01), _mm_slli_si128(block, 8)));
    }

#ifdef __AVX512VBMI__
    // As the reflected order's, the initial block's bytes in memory's order
    // and each block's reversed.
    template <class V = Vectors>
    static typename V::vector behind_zeros(__m128i initial, const unsigned char *data, std::size_t length)
        requires requires { &V::load_behind_zeros; }
    {
        return V::load_behind_zeros(data, length, xmm::reverse_bytes(initial), V::positions(true));
    }
#endif

    // As the reflected order's: up to eight bytes C = R + M * x^(64 - 8n),
    // moved up by n bytes, is T; longer, the message with its bytes
    // reversed at the bottom of a block, the register on its first eight.
    std::uint64_t short_input(std::uint64_t reg, const unsigned char *data, std::size_t length) const
    {
        if (length <= 8)
            return barrett(shift_bytes(low_word(reg ^ __builtin_bswap64(load_word(data, length))), 16 - length));
        const __m128i message = _mm_shuffle_epi8(load_short(data, length), load_control(reverse_controls + 16 - length));
        return reduce(_mm_xor_si128(message, shift_bytes(low_word(reg), 24 - length)));
    }
};

} // namespace

} // namespace tarvo::engines
