// Adler-32 with 512-bit vector sums and the VNNI dot product.
#include "x86/adler32_vector.h"
#include "x86/cpu.h"

namespace {

using adler32_runs::totals;

// (Zero-masking extraction, as GCC 12's headers warn of an undefined source
// in _mm512_reduce_add_epi32 and the plain casts.)
std::uint32_t sum_lanes(__m512i v)
{
    return sum_lanes(_mm256_add_epi32(_mm512_maskz_extracti64x4_epi64(0xF, v, 0), _mm512_maskz_extracti64x4_epi64(0xF, v, 1)));
}

// Blocks of one vector of 64 bytes (see ../adler32_runs.h), weighted 64 down
// to 1 by one dot-product instruction. Two weighted sums, for even and odd
// vectors, keep that instruction's latency off the critical path.
struct avx512_step {
    static constexpr std::size_t block_bytes = 64;

    static __m512i weights()
    {
        return _mm512_set_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                               26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
                               49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64);
    }

    static totals run(const unsigned char *at, std::size_t bytes)
    {
        const __m512i zero = _mm512_setzero_si512(), w = weights();
        __m512i sum = zero, earlier_sums = zero, weighted_even = zero, weighted_odd = zero;
        const unsigned char *end = at + bytes;
        for (; at + 2 * block_bytes <= end; at += 2 * block_bytes) {
            const __m512i even = _mm512_loadu_si512(at);
            const __m512i odd = _mm512_loadu_si512(at + block_bytes);
            earlier_sums = _mm512_add_epi32(earlier_sums, sum);
            sum = _mm512_add_epi32(sum, _mm512_sad_epu8(even, zero));
            earlier_sums = _mm512_add_epi32(earlier_sums, sum);
            sum = _mm512_add_epi32(sum, _mm512_sad_epu8(odd, zero));
            weighted_even = _mm512_dpbusd_epi32(weighted_even, even, w);
            weighted_odd = _mm512_dpbusd_epi32(weighted_odd, odd, w);
        }
        if (at < end) {
            const __m512i single = _mm512_loadu_si512(at);
            earlier_sums = _mm512_add_epi32(earlier_sums, sum);
            sum = _mm512_add_epi32(sum, _mm512_sad_epu8(single, zero));
            weighted_even = _mm512_dpbusd_epi32(weighted_even, single, w);
        }
        return {sum_lanes(sum), sum_lanes(earlier_sums), sum_lanes(_mm512_add_epi32(weighted_even, weighted_odd))};
    }

    // The last 1 to 63 bytes by a masked load, which reads no byte outside
    // them. They weigh 64 - i where length - i is due: the difference is
    // (64 - length) times their sum.
    static void last(adler32_runs::sums &s, const unsigned char *, const unsigned char *at, std::size_t bytes)
    {
        if (bytes < few_bytes) {
            adler32_runs::add_bytes(s, at, bytes);
            return;
        }
        const __m512i zero = _mm512_setzero_si512();
        const __m512i v = _mm512_maskz_loadu_epi8((std::uint64_t{1} << bytes) - 1, at);
        const std::uint32_t sum = sum_lanes(_mm512_sad_epu8(v, zero));
        const std::uint32_t weighted = sum_lanes(_mm512_dpbusd_epi32(zero, v, weights()));
        adler32_runs::add_totals(s, bytes, block_bytes, {sum, 0, weighted - static_cast<std::uint32_t>(block_bytes - bytes) * sum});
    }
};

} // namespace

std::uint32_t x86::adler32_avx512(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    return adler32_runs::sum_runs<avx512_step>(adler, data, length);
}
