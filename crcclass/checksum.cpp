// The functions of tarvo/checksum.h: the framing around the kernels that
// tarvo's engines run (checksum/), and the combination of two checksums.
#include "tarvo/checksum.h"

#include "architecture.h"
#include "crc16c.h"
#include "dispatch.h"

namespace {

// Polynomials over GF(2) modulo a generator G of degree `width` (given
// without its x^width term), in natural order: bit k is the coefficient of
// x^k.
struct modulus {
    std::uint32_t generator;
    unsigned width;
};

constexpr modulus crc32_modulus{tarvo::detail::crc32_polynomial, 32};
constexpr modulus crc16_modulus{tarvo::detail::crc16_polynomial, 16};

// a * b mod G, both of degree below the width: Horner's rule over the bits
// of b, highest first, reducing as x^width appears.
constexpr std::uint32_t multiply(std::uint32_t a, std::uint32_t b, modulus g)
{
    const std::uint64_t top = std::uint64_t{1} << g.width;
    std::uint64_t product = 0;
    for (unsigned bit = g.width; bit-- > 0;) {
        product <<= 1;
        if (product & top)
            product ^= top | g.generator;
        if ((b >> bit) & 1)
            product ^= a;
    }
    return static_cast<std::uint32_t>(product);
}

// p^n mod G by squaring: a multiplication per bit of n.
constexpr std::uint32_t power(std::uint32_t p, std::uint64_t n, modulus g)
{
    std::uint32_t result = 1;
    for (; n != 0; n >>= 1, p = multiply(p, p, g))
        if (n & 1)
            result = multiply(result, p, g);
    return result;
}

// x^(8n) mod G: the factor by which a checksum moves on over n bytes.
constexpr std::uint32_t x_pow_bytes(std::uint64_t n, modulus g)
{
    return power(std::uint32_t{1} << 8, n, g);
}

// The engine's CRC-16 kernels keep the augmented register R, whose finished
// value is R * x^16 mod G (finalize_crc16c); a finished value C continues as
// the register C * x^-16 mod G. G has the term 1, so x is invertible: G =
// x * Q + 1 makes Q = (G - 1) / x the inverse of x.
constexpr std::uint32_t crc16_inverse_x = ((std::uint32_t{1} << 16 | crc16_modulus.generator) ^ 1) >> 1;
constexpr std::uint32_t crc16_x_pow_minus_16 = power(crc16_inverse_x, 16, crc16_modulus);
static_assert(multiply(crc16_inverse_x, 2, crc16_modulus) == 1);

constexpr std::uint32_t crc16_empty = 0x1D0F; // the CRC-16 of no bytes

const unsigned char *bytes(const void *data)
{
    return static_cast<const unsigned char *>(data);
}

} // namespace

std::uint32_t tarvo::crc32(const void *data, std::size_t size, std::uint32_t crc) noexcept
{
    // The kernels take the register, the complement of the finished value.
    return ~chosen_kernel<architecture::crc32>::run(~crc, bytes(data), size);
}

std::uint32_t tarvo::adler32(const void *data, std::size_t size, std::uint32_t adler) noexcept
{
    return chosen_kernel<architecture::adler32>::run(adler, bytes(data), size);
}

std::uint32_t tarvo::crc16(const void *data, std::size_t size, std::uint32_t crc) noexcept
{
    const std::uint32_t reg = multiply(crc & 0xFFFF, crc16_x_pow_minus_16, crc16_modulus);
    return finalize_crc16c(chosen_kernel<architecture::crc16c>::run(reg, bytes(data), size));
}

// CRC(A B) = CRC(A) * x^(8 |B|) + CRC(B) mod G: the start value and the
// final XOR of A's share and of B's cancel. The values are reflected.
std::uint32_t tarvo::crc32_combine(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t length_b) noexcept
{
    using detail::reversed_bits;
    return reversed_bits(multiply(reversed_bits(crc_a), x_pow_bytes(length_b, crc32_modulus), crc32_modulus)) ^ crc_b;
}

// Without a final XOR, B's CRC holds the start value moved over B, which A's
// CRC moved over B replaces: CRC(A B) = (CRC(A) + init) * x^(8 |B|) + CRC(B).
std::uint32_t tarvo::crc16_combine(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t length_b) noexcept
{
    return multiply((crc_a ^ crc16_empty) & 0xFFFF, x_pow_bytes(length_b, crc16_modulus), crc16_modulus) ^ (crc_b & 0xFFFF);
}

// With n = |B| and the sums of A and of B (A's starting at 1, B's at 1 and 0):
// a = a_A + a_B - 1, and b = b_A + b_B + n * (a_A - 1), each byte of B adding
// a_A - 1 more to b than it did in B alone; all modulo 65521.
std::uint32_t tarvo::adler32_combine(std::uint32_t adler_a, std::uint32_t adler_b, std::uint64_t length_b) noexcept
{
    constexpr std::uint64_t modulus = 65521;
    const std::uint64_t n = length_b % modulus;
    const std::uint64_t a_a = adler_a & 0xFFFF, b_a = adler_a >> 16;
    const std::uint64_t a_b = adler_b & 0xFFFF, b_b = adler_b >> 16;
    const std::uint64_t a = (a_a + a_b + modulus - 1) % modulus;
    const std::uint64_t b = (b_a + b_b + n * a_a + modulus - n) % modulus;
    return static_cast<std::uint32_t>(b << 16 | a);
}

// zlib.h, where files have 64-bit offsets, turns the names crc32_combine and
// adler32_combine into crc32_combine64 and adler32_combine64 by macros,
// in a program's declarations and calls of ours as well. Those names lead
// here too.
namespace tarvo {

TARVO_EXPORT std::uint32_t crc32_combine64(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t length_b) noexcept
{
    return crc32_combine(crc_a, crc_b, length_b);
}

TARVO_EXPORT std::uint32_t adler32_combine64(std::uint32_t adler_a, std::uint32_t adler_b, std::uint64_t length_b) noexcept
{
    return adler32_combine(adler_a, adler_b, length_b);
}

} // namespace tarvo
