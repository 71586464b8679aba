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

#include <algorithm>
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

// The lane totals of a run: the byte sums, the sums of earlier vectors and
// the weighted bytes.
struct totals {
    std::uint32_t sums, earlier_sums, weighted;
};

// Under eight bytes plain additions are quicker than gathering the lanes of
// a vector.
constexpr std::size_t few_bytes = 8;

// The frame of both kernels: a few bytes by plain additions; runs of whole
// vectors of `vector_bytes`, at most `run_bytes` long, whose totals
// `run(data, bytes)` gathers; then the last bytes, fewer than a vector,
// whose totals `last(data, length)` gathers as if they ended a vector.
template <std::size_t vector_bytes, std::size_t run_bytes, class Run, class Last>
std::uint32_t sum_runs(std::uint32_t adler, const unsigned char *data, std::size_t length, Run run, Last last)
{
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    if (length < few_bytes) {
        if (length == 0)
            return adler;
        for (std::size_t i = 0; i < length; ++i) {
            a += data[i];
            b += a;
        }
        return (b % adler32_bounds::modulus) << 16 | a % adler32_bounds::modulus;
    }
    const auto end_run = [&](std::size_t bytes, totals t) {
        b += static_cast<std::uint32_t>(bytes) * a + static_cast<std::uint32_t>(vector_bytes) * t.earlier_sums + t.weighted;
        a += t.sums;
        a %= adler32_bounds::modulus;
        b %= adler32_bounds::modulus;
    };
    while (length >= vector_bytes) {
        const std::size_t bytes = std::min(length, run_bytes) / vector_bytes * vector_bytes;
        end_run(bytes, run(data, bytes));
        data += bytes;
        length -= bytes;
    }
    if (length > 0)
        end_run(length, last(data, length));
    return (b << 16) | a;
}

} // namespace
