// The 512-bit load-and-add ceiling (load_add_loop.h), built with the
// AVX-512 kernel's flags.
#include <immintrin.h>

#include "load_add_limit.h"
#include "load_add_loop.h"

namespace {

struct avx512 {
    using type = __m512i;
    static type load(const unsigned char *at) { return _mm512_loadu_si512(at); }
    static type add(type a, type b) { return _mm512_add_epi32(a, b); }
    static type zero() { return _mm512_setzero_si512(); }
    static std::uint32_t low(type v) { return static_cast<std::uint32_t>(_mm512_cvtsi512_si32(v)); }
};

} // namespace

std::uint32_t load_add_512(std::uint32_t state, const unsigned char *data, std::size_t length)
{
    return load_add_loop<avx512>(state, data, length);
}
