// Adler-32 with 256-bit vector sums; built with -mavx2.
#include <immintrin.h>

#include <algorithm>

#include "adler32_bounds.h"
#include "kernels.h"
#include "x86_kernels.h"

namespace {

std::uint32_t sum_lanes(__m256i v)
{
    __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sum));
}

} // namespace

// Over a run of n bytes in vectors of 32, A gains the sum of the bytes and B
// gains n * A, plus 32 times the sum of each vector counted once for every
// vector after it, plus each vector's bytes weighted 32 down to 1. The runs
// are as long as the 32-bit sums allow (adler32_bounds.h), so the modulus is
// taken once per run.
std::uint32_t x86::adler32_avx2(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    constexpr std::size_t vector_bytes = 32;
    constexpr std::size_t run_bytes = adler32_bounds::longest_run / vector_bytes * vector_bytes;
    const __m256i weights = _mm256_set_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                            22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32);
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i zero = _mm256_setzero_si256();
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    while (length >= vector_bytes) {
        const std::size_t run = std::min(length, run_bytes) / vector_bytes * vector_bytes;
        __m256i sum = zero, earlier_sums = zero, weighted = zero;
        for (std::size_t at = 0; at < run; at += vector_bytes) {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + at));
            earlier_sums = _mm256_add_epi32(earlier_sums, sum);
            sum = _mm256_add_epi32(sum, _mm256_sad_epu8(bytes, zero));
            // Weighted pairs are at most 255 * (32 + 31): no 16-bit saturation.
            weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, weights), ones));
        }
        b += static_cast<std::uint32_t>(run) * a + vector_bytes * sum_lanes(earlier_sums) + sum_lanes(weighted);
        a += sum_lanes(sum);
        a %= adler32_bounds::modulus;
        b %= adler32_bounds::modulus;
        data += run;
        length -= run;
    }
    return adler32_kernels::portable((b << 16) | a, data, length);
}
