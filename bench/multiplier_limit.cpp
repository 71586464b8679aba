// The carry-less multiplier's limit, as a checksum-shaped function that
// engines_bench pairs with the CRC engines: the folding kernels' one bound is
// the rate of 512-bit VPCLMULQDQ, each of which folds 32 bytes (two fold a
// vector of 64). This loop does nothing but those multiplications, two for
// every 64 bytes of `length`, in sixteen chains side by side so that their
// latency is covered, without loading a byte or adding the products. Built
// with the instruction sets the 512-bit kernels use; call it only where they
// run.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "multiplier_limit.h"

std::uint32_t multiplier_limit(std::uint32_t state, const unsigned char *, std::size_t length)
{
    constexpr int lanes = 16;
    __m512i sum[lanes];
    for (int i = 0; i < lanes; ++i)
        sum[i] = _mm512_set1_epi32(static_cast<int>(state) + i);
    const __m512i by = _mm512_set1_epi64(0x1DB710641);
    for (std::size_t folds = length / 64; folds >= lanes; folds -= lanes)
        for (int i = 0; i < lanes; ++i)
            sum[i] = _mm512_clmulepi64_epi128(_mm512_clmulepi64_epi128(sum[i], by, 0x00), by, 0x11);
    __m512i all = sum[0];
    for (int i = 1; i < lanes; ++i)
        all = _mm512_xor_si512(all, sum[i]);
    return static_cast<std::uint32_t>(_mm512_cvtsi512_si32(all));
}
