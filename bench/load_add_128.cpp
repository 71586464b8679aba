// The 128-bit load-and-add ceiling (load_add_loop.h), built with the SSSE3
// kernel's flags.
#include <immintrin.h>

#include "load_add_limit.h"
#include "load_add_loop.h"

namespace {

struct sse {
    using type = __m128i;
    static type load(const unsigned char *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); }
    static type add(type a, type b) { return _mm_add_epi32(a, b); }
    static type zero() { return _mm_setzero_si128(); }
    static std::uint32_t low(type v) { return static_cast<std::uint32_t>(_mm_cvtsi128_si32(v)); }
};

} // namespace

std::uint32_t load_add_128(std::uint32_t state, const unsigned char *data, std::size_t length)
{
    return load_add_loop<sse>(state, data, length);
}
