#pragma once
// The vectors of the x86 folding kernels: 128-bit blocks one at a time
// (PCLMULQDQ), and two or four side by side in 256-bit and 512-bit registers
// (VPCLMULQDQ), each with the same members:
//   bytes                  the vector's width in bytes;
//   load(at)               the bytes at `at` as they lie in memory;
//   reverse_bytes(v)       each 128-bit block with its bytes in reverse order;
//   broadcast(m)           the multipliers m in every block;
//   fold(block, by, next)  block * x^D + next, `by` the multipliers for D;
//   widen(block)           one 128-bit block in the first lane, zero above;
//   exclusive_or(a, b), exclusive_or(a, b, c);
//   multiply(v, by, out)   the two terms of a fold: each block's low (high)
//                          half times the low (high) multiplier of its lane
//                          of `by`;
//   load_multipliers(at)   the multipliers of consecutive blocks from `at`,
//                          one to a block;
//   last_block(v)          the last block of v, zero below;
//   sum_blocks(v)          the blocks of v added into one;
//   load_behind_zeros(at, length, first, order), positions(reversed)
//                          512 bits, with VBMI: a short input as the last
//                          bytes of a vector, its bytes in `order`;
// and what the fold driver (../fold_driver.h) asks besides.
// Included by units built with their instruction-set flags; everything here
// has internal linkage, so each unit keeps its own copy.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "folding.h"

namespace tarvo::engines {

namespace {

using folding::multipliers;

// A value held in a register: both halves of a fold read a fold's
// multipliers, and as a memory operand of each the compilers would load
// them twice.
template <typename Vector>
[[gnu::always_inline]] inline Vector held(Vector v)
{
    asm("" : "+v"(v));
    return v;
}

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
    static vector exclusive_or(vector a, vector b, vector c) { return _mm_xor_si128(_mm_xor_si128(a, b), c); }

    static constexpr std::size_t products = 2, blocks_at_once = 3;
    static void multiply(vector block, vector by, vector *out)
    {
        out[0] = _mm_clmulepi64_si128(block, by, 0x00);
        out[1] = _mm_clmulepi64_si128(block, by, 0x11);
    }

    static vector load_multipliers(const multipliers *at) { return held(load(reinterpret_cast<const unsigned char *>(at))); }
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
    static vector exclusive_or(vector a, vector b, vector c) { return _mm256_xor_si256(_mm256_xor_si256(a, b), c); }

    static constexpr std::size_t products = 2, blocks_at_once = 3;
    static void multiply(vector block, vector by, vector *out)
    {
        out[0] = _mm256_clmulepi64_epi128(block, by, 0x00);
        out[1] = _mm256_clmulepi64_epi128(block, by, 0x11);
    }

    static vector load_multipliers(const multipliers *at) { return held(load(reinterpret_cast<const unsigned char *>(at))); }

    static vector last_block(vector v) { return _mm256_blend_epi32(_mm256_setzero_si256(), v, 0xF0); }
    static __m128i sum_blocks(vector v) { return _mm_xor_si128(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)); }

    // The two blocks of v.
    static void split(vector v, __m128i (&blocks)[2])
    {
        blocks[0] = _mm256_castsi256_si128(v);
        blocks[1] = _mm256_extracti128_si256(v, 1);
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
    static vector exclusive_or(vector a, vector b, vector c) { return _mm512_ternarylogic_epi64(a, b, c, 0x96); }

    static constexpr std::size_t products = 2, blocks_at_once = 3;
    static void multiply(vector block, vector by, vector *out)
    {
        out[0] = _mm512_clmulepi64_epi128(block, by, 0x00);
        out[1] = _mm512_clmulepi64_epi128(block, by, 0x11);
    }

    static vector load_multipliers(const multipliers *at) { return held(load(reinterpret_cast<const unsigned char *>(at))); }

    static vector last_block(vector v) { return _mm512_maskz_mov_epi64(0xC0, v); }

#ifdef __AVX512VBMI__
    // The `length` bytes at `at` (16 to 64), the block `first` added to
    // their first sixteen, as the last bytes of a vector with zeros before
    // them, and then byte i of the vector taken from byte `order`[i] of
    // that: the bytes are read with a mask, which touches none past them.
    // The byte permutation reads six bits of each index, so that i + length
    // takes, for the leading zeros, a masked-off byte past the input, and
    // for the rest the input's byte i + length - 64. (The zero-masking form
    // of the permutation keeps GCC 12's headers from warning, as below.)
    // Byte i holds i, or with each block's bytes reversed: the orders of
    // load_behind_zeros that keep the bytes as they lie, or as
    // reverse_bytes leaves them.
    struct byte_positions {
        alignas(64) unsigned char at[64];
    };
    static constexpr byte_positions positions_of(bool each_block_reversed)
    {
        byte_positions p{};
        for (unsigned i = 0; i < 64; ++i)
            p.at[i] = static_cast<unsigned char>(each_block_reversed ? (i & ~15u) + 15 - (i & 15) : i);
        return p;
    }
    static vector positions(bool each_block_reversed)
    {
        static constexpr byte_positions as_they_lie = positions_of(false), reversed = positions_of(true);
        return _mm512_load_si512((each_block_reversed ? reversed : as_they_lie).at);
    }

    static vector load_behind_zeros(const unsigned char *at, std::size_t length, __m128i first, vector order)
    {
        const __mmask64 present = _cvtu64_mask64(~std::uint64_t{0} >> (64 - length));
        const vector input = _mm512_xor_si512(_mm512_maskz_loadu_epi8(present, at), widen(first));
        return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, _mm512_add_epi8(order, _mm512_set1_epi8(static_cast<char>(length))),
                                             input);
    }
#endif
    // (The zero-masking forms of the extraction keep GCC 12's headers from
    // warning of an undefined source.)
    static __m128i sum_blocks(vector v)
    {
        const __m256i half = _mm256_xor_si256(_mm512_maskz_extracti64x4_epi64(0xF, v, 0), _mm512_maskz_extracti64x4_epi64(0xF, v, 1));
        return _mm_xor_si128(_mm256_castsi256_si128(half), _mm256_extracti128_si256(half, 1));
    }
};
#endif

} // namespace

} // namespace tarvo::engines
