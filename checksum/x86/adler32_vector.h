#pragma once
// What the AVX2 and AVX-512 Adler-32 units share beside the frame of
// ../adler32_runs.h; included after their target flags are set, with
// internal linkage so that each keeps its own copy.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "adler32_runs.h"

namespace tarvo::engines {

namespace {

std::uint32_t sum_lanes(__m256i v)
{
    __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sum));
}

} // namespace

} // namespace tarvo::engines
