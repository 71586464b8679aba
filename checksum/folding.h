#pragma once
// Compile-time arithmetic on polynomials over GF(2), the source of every
// table and folding multiplier of the CRC kernels: each one is derived here
// from its generator polynomial, so none can drift from it.
//
// A polynomial is held in natural order, bit k the coefficient of x^k; a
// generator G(x) of degree `width` is given without its x^width term.

#include <cstdint>

namespace carryless {

// x^n mod G(x): x^0 multiplied by x n times, reducing whenever x^width
// appears.
constexpr std::uint64_t x_pow_mod(unsigned n, std::uint64_t generator, unsigned width)
{
    const std::uint64_t top = std::uint64_t{1} << width;
    std::uint64_t remainder = 1;
    for (unsigned i = 0; i < n; ++i) {
        remainder <<= 1;
        if (remainder & top)
            remainder ^= top | generator;
    }
    return remainder;
}

// The low `bits` bits of `value` in reverse order.
constexpr std::uint64_t reflect(std::uint64_t value, unsigned bits)
{
    std::uint64_t reflected = 0;
    for (unsigned bit = 0; bit < bits; ++bit) {
        reflected = (reflected << 1) | (value & 1);
        value >>= 1;
    }
    return reflected;
}

} // namespace carryless
