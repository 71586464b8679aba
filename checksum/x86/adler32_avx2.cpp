// Adler-32 with 256-bit vector sums.
#include "x86/adler32_vector.h"
#include "x86/cpu.h"
#include "x86/short_loads.h"

namespace tarvo::engines {

namespace {

struct avx2_vectors {
    using type = __m256i;
    static type load(const unsigned char *at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at)); }
    static type zero() { return _mm256_setzero_si256(); }
    static type add32(type a, type b) { return _mm256_add_epi32(a, b); }
    static type add16(type a, type b) { return _mm256_add_epi16(a, b); }
    static type group_sums(type v) { return _mm256_sad_epu8(v, _mm256_setzero_si256()); }
    static type dot(type v, type weights) { return _mm256_maddubs_epi16(v, weights); }
    static type widen(type v) { return _mm256_madd_epi16(v, _mm256_set1_epi16(1)); }
    static type times_groups(type sums, type factors) { return _mm256_mul_epu32(sums, factors); }

    // The low half from the first bytes, the high half from the last 16
    // where there are that many.
    static type last(const unsigned char *at, std::size_t bytes)
    {
        __m128i low = _mm_setzero_si128(), high;
        if (bytes >= 16) {
            high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + bytes - 16));
            if (bytes > 16)
                low = load_short_at_top(at, bytes - 16);
        } else
            high = load_short_at_top(at, bytes);
        return _mm256_set_m128i(high, low);
    }
};

} // namespace

// Aligned from 16 KiB: on a Zen 4 that gains 4 to 6 % from 32 KiB up, but
// below 16 KiB the head block and the tail that it leaves cost more than the
// split loads do.
constexpr std::size_t aligned_from = 16384;

std::uint32_t x86::adler32_avx2(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    return vector_runs<vector_step<avx2_vectors>, aligned_from>(adler, data, length);
}

} // namespace tarvo::engines
