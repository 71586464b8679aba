#pragma once
// What the AVX2 and AVX-512 Adler-32 units share; included after their
// target flags are set, with internal linkage so that each keeps its own
// copy.
//
// Over a run of n bytes in vectors of V bytes, A gains the sum of the bytes
// and B gains n * A, plus V times the sum of each vector counted once for
// every vector after it, plus each vector's bytes weighted V down to 1. The
// runs are as long as the 32-bit sums allow (adler32_bounds.h), so the
// modulus is taken once per run.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "adler32_bounds.h"

namespace {

std::uint32_t sum_lanes(__m256i v)
{
    __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sum));
}

// A and B after a run of `run` bytes in vectors of `vector_bytes`, from the
// lane totals of the run: the byte sums, the sums of earlier vectors and the
// weighted bytes.
void end_run(std::uint32_t &a, std::uint32_t &b, std::size_t run, std::uint32_t vector_bytes, std::uint32_t sums,
             std::uint32_t earlier_sums, std::uint32_t weighted)
{
    b += static_cast<std::uint32_t>(run) * a + vector_bytes * earlier_sums + weighted;
    a += sums;
    a %= adler32_bounds::modulus;
    b %= adler32_bounds::modulus;
}

// Under eight bytes plain additions are quicker than gathering the lanes of
// a vector.
constexpr std::size_t few_bytes = 8;

std::uint32_t add_few(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    if (length == 0)
        return adler;
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    for (std::size_t i = 0; i < length; ++i) {
        a += data[i];
        b += a;
    }
    return (b % adler32_bounds::modulus) << 16 | a % adler32_bounds::modulus;
}

} // namespace
