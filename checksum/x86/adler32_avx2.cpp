// Adler-32 with 256-bit vector sums.
#include "x86/adler32_vector.h"
#include "x86/cpu.h"
#include "x86/short_loads.h"

namespace tarvo::engines {

namespace {

using adler32_runs::totals;

// Blocks of one vector of 32 bytes (see ../adler32_runs.h).
struct avx2_step {
    static constexpr std::size_t block_bytes = 32;

    static __m256i weights()
    {
        return _mm256_set_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                               26, 27, 28, 29, 30, 31, 32);
    }

    // Weighted pairs are at most 255 * (32 + 31): no 16-bit saturation.
    static __m256i weighted(__m256i v) { return _mm256_madd_epi16(_mm256_maddubs_epi16(v, weights()), _mm256_set1_epi16(1)); }

    static totals run(const unsigned char *at, std::size_t bytes)
    {
        const __m256i zero = _mm256_setzero_si256();
        __m256i sum = zero, earlier_sums = zero, weighted_sum = zero;
        for (const unsigned char *end = at + bytes; at < end; at += block_bytes) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
            earlier_sums = _mm256_add_epi32(earlier_sums, sum);
            sum = _mm256_add_epi32(sum, _mm256_sad_epu8(v, zero));
            weighted_sum = _mm256_add_epi32(weighted_sum, weighted(v));
        }
        return {sum_lanes(sum), sum_lanes(earlier_sums), sum_lanes(weighted_sum)};
    }

    // The last 1 to 31 bytes at the top of one vector, zero below, so that
    // the weights fall to 1 on the last byte.
    static void last(adler32_runs::sums &s, const unsigned char *, const unsigned char *at, std::size_t bytes)
    {
        __m128i low = _mm_setzero_si128(), high;
        if (bytes >= 16) {
            high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + bytes - 16));
            if (bytes > 16)
                low = load_short_at_top(at, bytes - 16);
        } else
            high = load_short_at_top(at, bytes);
        const __m256i v = _mm256_set_m128i(high, low);
        adler32_runs::add_totals(s, bytes, block_bytes, {sum_lanes(_mm256_sad_epu8(v, _mm256_setzero_si256())), 0, sum_lanes(weighted(v))});
    }
};

} // namespace

std::uint32_t x86::adler32_avx2(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    return adler32_runs::sum_runs<avx2_step>(adler, data, length);
}

} // namespace tarvo::engines
