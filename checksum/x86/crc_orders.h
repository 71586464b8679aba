#pragma once
// The two CRCs as the x86 folding kernels see them (the mathematics is in
// ../folding.h). Each order offers, as the arm64 orders do:
//   fold_from                      the shortest input that is folded;
//   load<Vector>(at)               the bytes at `at` as the folding wants
//                                  them: as they lie for CRC-32, each block
//                                  reversed for CRC-16 (Vector: xmm if not
//                                  given);
//   initial(reg)                   the register as a block, XORed into the
//                                  first block;
//   append(block, end, tail)       the folded block followed by the last
//                                  `tail` bytes (1 to 15) of an input, at
//                                  end - tail, that had 16 bytes at least;
//   reduce(block)                  the register that a folded block stands
//                                  for;
//   short_input(reg, data, length) the register after 1 to fold_from - 1
//                                  bytes.
// Internal linkage, as vectors.h.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "folding.h"
#include "slicing.h"
#include "x86/short_loads.h"
#include "x86/vectors.h"

namespace tarvo::engines {

namespace {

struct reflected_crc32 : folding::crc32 {
    static constexpr std::size_t fold_from = 16;

    template <typename Vector = xmm>
    static typename Vector::vector load(const unsigned char *at)
    {
        return Vector::load(at);
    }

    // XORed into the first four message bytes.
    static __m128i initial(std::uint32_t reg) { return _mm_cvtsi32_si128(static_cast<int>(reg)); }

    // The block with its first `tail` bytes removed and the 16 message bytes
    // that end at `end` appended: as the removed bytes, top-aligned, 128 bits
    // ahead of the rest.
    static __m128i append(__m128i block, const unsigned char *end, std::size_t tail)
    {
        const __m128i pushed_out = shift_bytes(block, tail);
        const __m128i rest =
            _mm_blendv_epi8(load(end - 16), shift_bytes(block, 16 + tail), load_control(shift_controls + tail));
        return xmm::fold(pushed_out, xmm::broadcast(across<folding::crc32, 128>), rest);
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
        const __m128i across_half = low_word(across<folding::crc32, 64>.low);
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
            return barrett(low_word(t));
        }
        const __m128i message = _mm_xor_si128(load_short(data, length), _mm_cvtsi32_si128(static_cast<int>(reg)));
        return reduce(shift_bytes(message, length));
    }
};

struct augmented_crc16c : folding::crc16c {
    static constexpr std::size_t fold_from = 16;

    template <typename Vector = xmm>
    static typename Vector::vector load(const unsigned char *at)
    {
        return Vector::reverse_bytes(Vector::load(at));
    }

    // The register of the state R0 ahead of n more message bytes:
    // R0 * x^(8n) mod G comes from R0 times ahead.at[n], n from 0 to 16.
    static constexpr auto ahead = folding::make_multiplier_table<folding::crc16c, 17>(8);

    // R * x^(8n) mod G for a register R ahead of n bytes, n up to 16.
    static __m128i ahead_of(std::uint32_t reg, std::size_t bytes)
    {
        return _mm_clmulepi64_si128(_mm_cvtsi32_si128(static_cast<int>(reg)),
                                    low_word(ahead.at[bytes]), 0x00);
    }

    // R * x^128 mod G, folded into the low 32 bits of the first block.
    static __m128i initial(std::uint32_t reg) { return ahead_of(reg, 16); }

    // As for CRC-32, with the bytes of a block in reverse order.
    static __m128i append(__m128i block, const unsigned char *end, std::size_t tail)
    {
        const __m128i pushed_out = shift_bytes(block, 32 - tail);
        const __m128i rest =
            _mm_blendv_epi8(shift_bytes(block, 16 - tail), load(end - 16), load_control(shift_controls + 16 - tail));
        return xmm::fold(pushed_out, xmm::broadcast(across<folding::crc16c, 128>), rest);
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
        constexpr multipliers by = reduce_high_half;
        return barrett(xmm::fold(high_halves, xmm::broadcast(by), block));
    }

    // 1 to 15 bytes at the bottom of a block, the register ahead of them.
    static std::uint32_t short_input(std::uint32_t reg, const unsigned char *data, std::size_t length)
    {
        const __m128i message = _mm_shuffle_epi8(load_short(data, length), load_control(reverse_controls + 16 - length));
        if (length <= 6) { // R * x^(8n) still within 64 bits
            const std::uint64_t ahead_of_message = std::uint64_t{reg} << (8 * length);
            return barrett(_mm_xor_si128(message, low_word(ahead_of_message)));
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

} // namespace

} // namespace tarvo::engines
