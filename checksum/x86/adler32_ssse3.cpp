// Adler-32 with 128-bit vector sums, for x86 CPUs without AVX2. SSSE3 for
// its dot product of bytes (PMADDUBSW), which weighs sixteen bytes in one
// instruction where SSE2 would widen them in two and multiply in two more.
#include "x86/adler32_vector.h"
#include "x86/cpu.h"
#include "x86/short_loads.h"

namespace tarvo::engines {

namespace {

struct ssse3_vectors {
    using type = __m128i;
    static type load(const unsigned char *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); }
    static type zero() { return _mm_setzero_si128(); }
    static type add32(type a, type b) { return _mm_add_epi32(a, b); }
    static type add16(type a, type b) { return _mm_add_epi16(a, b); }
    static type group_sums(type v) { return _mm_sad_epu8(v, _mm_setzero_si128()); }
    static type dot(type v, type weights) { return _mm_maddubs_epi16(v, weights); }
    static type widen(type v) { return _mm_madd_epi16(v, _mm_set1_epi16(1)); }
    static type times_groups(type sums, type factors) { return _mm_mul_epu32(sums, factors); }
    static type last(const unsigned char *at, std::size_t bytes) { return load_short_at_top(at, bytes); }
};

} // namespace

std::uint32_t x86::adler32_ssse3(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    // Unaligned: on a Zen 4, aligned blocks gain nothing at this width.
    return vector_runs<vector_step<ssse3_vectors>, ~std::size_t{0}>(adler, data, length);
}

} // namespace tarvo::engines
