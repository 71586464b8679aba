#include "adler32.h"

namespace {
// The largest prime below 2^16.
constexpr std::uint32_t modulus = 65521;
}

std::uint32_t update_adler32(const unsigned char *data, std::int32_t length, std::uint32_t adler)
{
    if (length <= 0)
        return adler;
    std::uint32_t a = adler & 0xFFFF;
    std::uint32_t b = adler >> 16;
    for (std::int32_t i = 0; i < length; ++i) {
        a = (a + data[i]) % modulus;
        b = (b + a) % modulus;
    }
    return (b << 16) | a;
}
