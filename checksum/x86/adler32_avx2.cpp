// Adler-32 with 256-bit vector sums; built with -mavx2.
#include "adler32_vector.h"
#include "kernel_lists.h"
#include "short_loads.h"

// Vectors of 32 bytes (see adler32_vector.h).
std::uint32_t x86::adler32_avx2(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    constexpr std::size_t vector_bytes = 32;
    constexpr std::size_t run_bytes = adler32_bounds::longest_run / vector_bytes * vector_bytes;
    const __m256i weights = _mm256_set_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                            22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32);
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i zero = _mm256_setzero_si256();
    const auto run = [&](const unsigned char *at, std::size_t bytes) {
        __m256i sum = zero, earlier_sums = zero, weighted = zero;
        for (const unsigned char *end = at + bytes; at < end; at += vector_bytes) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
            earlier_sums = _mm256_add_epi32(earlier_sums, sum);
            sum = _mm256_add_epi32(sum, _mm256_sad_epu8(v, zero));
            // Weighted pairs are at most 255 * (32 + 31): no 16-bit saturation.
            weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(v, weights), ones));
        }
        return totals{sum_lanes(sum), sum_lanes(earlier_sums), sum_lanes(weighted)};
    };
    // The last 1 to 31 bytes at the top of one vector, zero below, so that
    // the weights fall to 1 on the last byte.
    const auto last = [&](const unsigned char *at, std::size_t bytes) {
        __m128i low = _mm_setzero_si128(), high;
        if (bytes >= 16) {
            high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + bytes - 16));
            if (bytes > 16)
                low = load_short_at_top(at, bytes - 16);
        } else
            high = load_short_at_top(at, bytes);
        const __m256i v = _mm256_set_m128i(high, low);
        const __m256i weighted = _mm256_madd_epi16(_mm256_maddubs_epi16(v, weights), ones);
        return totals{sum_lanes(_mm256_sad_epu8(v, zero)), 0, sum_lanes(weighted)};
    };
    return sum_runs<vector_bytes, run_bytes>(adler, data, length, run, last);
}
