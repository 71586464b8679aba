#pragma once
// CRC folding with carry-less multiplication, for the 128-bit (PCLMULQDQ),
// 256-bit and 512-bit (VPCLMULQDQ) units, each built with its own
// instruction-set flags; the mathematics is in ../folding.h. Everything here
// has internal linkage, so each unit keeps its own copy built for its own
// instruction set.
//
// Several blocks are carried side by side so that the products overlap; at
// the end they are folded into one block, which is congruent to the whole
// message so far. The portable kernel then takes that block as a 16-byte
// message from state zero, and the last bytes after it.

#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "folding.h"
#include "kernels.h"

namespace {

using folding::multipliers;

// Where each CRC's register enters the first block.
struct reflected_crc32 : folding::crc32 {
    // XORed into the first four message bytes.
    static __m128i initial(std::uint32_t reg) { return _mm_cvtsi32_si128(static_cast<int>(reg)); }

    static constexpr kernel_function *portable = crc32_kernels::portable;
};

struct augmented_crc16c : folding::crc16c {
    // R * x^128 mod G, folded into the low 32 bits of the first block.
    static __m128i initial(std::uint32_t reg)
    {
        return _mm_clmulepi64_si128(_mm_cvtsi32_si128(static_cast<int>(reg)),
                                    _mm_cvtsi64_si128(static_cast<long long>(ahead[16])), 0x00);
    }

    static constexpr kernel_function *portable = crc16c_kernels::portable;
};

// 128-bit blocks one at a time.
struct xmm {
    using vector = __m128i;
    static constexpr std::size_t bytes = 16;

    static vector load(const unsigned char *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); }

    static vector reverse_bytes(vector v)
    {
        return _mm_shuffle_epi8(v, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    }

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

    static vector reverse_bytes(vector v)
    {
        // Bytes 15 down to 0 of each 128-bit lane.
        const __m256i reverse = _mm256_set_epi64x(0x0001020304050607, 0x08090A0B0C0D0E0F, 0x0001020304050607,
                                                  0x08090A0B0C0D0E0F);
        return _mm256_shuffle_epi8(v, reverse);
    }

    static vector broadcast(multipliers m)
    {
        const auto low = static_cast<long long>(m.low), high = static_cast<long long>(m.high);
        return _mm256_set_epi64x(high, low, high, low);
    }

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

    static vector reverse_bytes(vector v)
    {
        // Bytes 15 down to 0 of each 128-bit lane.
        const __m512i reverse = _mm512_set4_epi64(0x0001020304050607, 0x08090A0B0C0D0E0F, 0x0001020304050607,
                                                  0x08090A0B0C0D0E0F);
        return _mm512_shuffle_epi8(v, reverse);
    }

    static vector broadcast(multipliers m)
    {
        const auto low = static_cast<long long>(m.low), high = static_cast<long long>(m.high);
        return _mm512_set4_epi64(high, low, high, low);
    }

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

template <typename Order, typename Vector>
typename Vector::vector load(const unsigned char *at)
{
    if constexpr (!Order::reflected)
        return Vector::reverse_bytes(Vector::load(at));
    else
        return Vector::load(at);
}

// Folds `lanes` vectors side by side while at least that many remain, then
// one vector at a time, then one 128-bit block at a time, and hands the
// folded block and the last bytes to the portable kernel. Inputs shorter
// than `lanes` vectors go to `narrower` instead.
template <typename Order, typename Vector, std::size_t lanes>
std::uint32_t fold(std::uint32_t state, const unsigned char *data, std::size_t length, kernel_function *narrower)
{
    using vector = typename Vector::vector;
    constexpr std::size_t stride = lanes * Vector::bytes;
    if (length < stride)
        return narrower(state, data, length);

    vector sum[lanes];
    for (std::size_t i = 0; i < lanes; ++i)
        sum[i] = load<Order, Vector>(data + i * Vector::bytes);
    sum[0] = Vector::exclusive_or(sum[0], Vector::widen(Order::initial(state)));
    data += stride;
    length -= stride;

    constexpr multipliers across_stride = Order::fold_by(8 * stride);
    while (length >= stride) {
        for (std::size_t i = 0; i < lanes; ++i)
            sum[i] = Vector::fold(sum[i], Vector::broadcast(across_stride), load<Order, Vector>(data + i * Vector::bytes));
        data += stride;
        length -= stride;
    }

    // Every vector moved at once onto the last, each by its own distance.
    constexpr auto onto_last = [] {
        std::array<multipliers, lanes - 1> by{};
        for (std::size_t i = 0; i + 1 < lanes; ++i)
            by[i] = Order::fold_by(static_cast<unsigned>(8 * Vector::bytes * (lanes - 1 - i)));
        return by;
    }();
    vector folded = sum[lanes - 1];
    for (std::size_t i = 0; i + 1 < lanes; ++i)
        folded = Vector::fold(sum[i], Vector::broadcast(onto_last[i]), folded);
    constexpr multipliers across_vector = Order::fold_by(8 * Vector::bytes);
    for (; length >= Vector::bytes; data += Vector::bytes, length -= Vector::bytes)
        folded = Vector::fold(folded, Vector::broadcast(across_vector), load<Order, Vector>(data));

    __m128i block = Vector::template narrow<Order>(folded);
    constexpr multipliers across_block = Order::fold_by(128);
    for (; length >= 16; data += 16, length -= 16)
        block = xmm::fold(block, xmm::broadcast(across_block), load<Order, xmm>(data));

    alignas(16) unsigned char bytes[16];
    if constexpr (!Order::reflected)
        block = xmm::reverse_bytes(block);
    _mm_store_si128(reinterpret_cast<__m128i *>(bytes), block);
    return Order::portable(Order::portable(0, bytes, 16), data, length);
}

} // namespace
