// The 256-bit load-and-add ceiling (load_add_loop.h), built with the AVX2
// kernel's flags.
#include <immintrin.h>

#include "load_add_limit.h"
#include "load_add_loop.h"

namespace {

struct avx2 {
    using type = __m256i;
    static type load(const unsigned char *at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at)); }
    static type add(type a, type b) { return _mm256_add_epi32(a, b); }
    static type zero() { return _mm256_setzero_si256(); }
    static std::uint32_t low(type v) { return static_cast<std::uint32_t>(_mm256_cvtsi256_si32(v)); }
};

} // namespace

std::uint32_t load_add_256(std::uint32_t state, const unsigned char *data, std::size_t length)
{
    return load_add_loop<avx2>(state, data, length);
}
