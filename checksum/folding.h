#pragma once
// The mathematics of CRCs, apart from any instruction set: arithmetic modulo
// a generator polynomial, the program's two CRCs and CRC-32C, their
// polynomials and bit orders, and the slicing tables of the program's
// portable kernels, each derived here at compile time from its generator
// polynomial, so that none can drift from it. The folding constants of any
// CRC, the program's too, come from this arithmetic in crc_family.h.
//
// A polynomial is held in natural order, bit k the coefficient of x^k; a
// generator G(x) of degree `width` is given without its x^width term.
//
// Folding. A message is cut into 128-bit blocks. A block B followed by D
// more message bits contributes B(x) * x^D to the message polynomial;
// splitting B into 64-bit halves H * x^64 + L, that is H * x^(D+64) + L * x^D,
// and two carry-less products of the halves with those powers of x reduced
// modulo G give a 128-bit value congruent to it, which is XORed into the
// block D bits later. At the end one block is left, congruent to the whole
// message, and its remainder modulo G is taken with multiplications too
// (Barrett): with mu = floor(x^64 / G), the quotient of a polynomial U of
// degree below 64 by G is floor(U * mu / x^64) for CRC-16 (for CRC-32, of
// a polynomial of degree below 96, see there), and U minus the quotient
// times G is the remainder.

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvo::engines {

namespace folding {

// The polynomials of degree below `width`, 1 to 64: a mask of `width` bits.
constexpr std::uint64_t low_bits(unsigned width)
{
    return width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

// p * x mod G, p of degree below `width`: x^width, pushed out of the top,
// is replaced by its remainder, G without that term. Any width up to 64.
constexpr std::uint64_t times_x_mod(std::uint64_t p, std::uint64_t generator, unsigned width)
{
    const bool carry = (p >> (width - 1)) & 1;
    p = (p << 1) & low_bits(width);
    return carry ? p ^ generator : p;
}

// a * b mod G, a and b of degree below `width`: b's bits from the top,
// doubling the sum before each, the sum reduced whenever x^width appears.
constexpr std::uint64_t multiply_mod(std::uint64_t a, std::uint64_t b, std::uint64_t generator, unsigned width)
{
    std::uint64_t product = 0;
    for (unsigned bit = width; bit-- > 0;) {
        product = times_x_mod(product, generator, width);
        if ((b >> bit) & 1)
            product ^= a;
    }
    return product;
}

// base^n mod G by squaring and multiplying: about 2 * 64 products for any
// n, at compile time or at run time.
constexpr std::uint64_t power_mod(std::uint64_t base, std::uint64_t n, std::uint64_t generator, unsigned width)
{
    std::uint64_t result = 1;
    for (; n > 0; n >>= 1) {
        if (n & 1)
            result = multiply_mod(result, base, generator, width);
        base = multiply_mod(base, base, generator, width);
    }
    return result;
}

// x^n mod G (G of degree above 8, so x and x^8 are their own remainders).
constexpr std::uint64_t x_pow_mod(std::uint64_t n, std::uint64_t generator, unsigned width)
{
    return power_mod(2, n, generator, width);
}

// x^(8n) mod G: the factor that moves a register over n zero bytes, for
// any n, even where 8n would not fit 64 bits.
constexpr std::uint64_t x_pow_bytes_mod(std::uint64_t n, std::uint64_t generator, unsigned width)
{
    return power_mod(0x100, n, generator, width);
}

struct division {
    std::uint64_t quotient, remainder;
};

// x^n divided by G(x), for the Barrett constants: x^0 multiplied by x n
// times, the remainder reduced whenever x^width appears, the quotient
// collecting a 1 each time. The quotient is kept to its low 64 bits: whole
// for n < width + 64, and for n = width + 64 without its top term x^64.
constexpr division divide_x_pow(unsigned n, std::uint64_t generator, unsigned width)
{
    division d{0, 1};
    for (unsigned i = 0; i < n; ++i) {
        const bool carry = (d.remainder >> (width - 1)) & 1;
        d.remainder = times_x_mod(d.remainder, generator, width);
        d.quotient = d.quotient << 1 | (carry ? 1 : 0);
    }
    return d;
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

// The multipliers of one fold, for the low and the high 64-bit half of a
// block as it lies in a vector register.
struct multipliers {
    std::uint64_t low, high;
};

// Each CRC below offers, for remainders in the bit order of its register
// (the order the engines hold it in):
//   multiply_mod(a, b)      a * b mod G;
//   x_pow_bytes_mod(n)      x^(8n) mod G, for any 64-bit n;
//   shift_zero_bytes(r, n)  the register r after n zero bytes, r * x^(8n) mod G.
// Their folding constants are those of their family, derived from the
// polynomial like any CRC's (crc_family.h).

// The reflected CRCs of 32 bits: message bits least significant first, so
// the register shifts right, with the polynomial's bits in reverse order,
// and the register is XORed into the first four message bytes.
template <std::uint64_t generator>
struct reflected_crc32 {
    using word = std::uint32_t;
    static constexpr unsigned width = 32;
    static constexpr std::uint64_t polynomial = generator;
    static constexpr bool reflected = true;
    static constexpr std::uint64_t reflected_polynomial = reflect(polynomial, width);

    static constexpr word multiply_mod(word a, word b)
    {
        return static_cast<word>(
            reflect(folding::multiply_mod(reflect(a, width), reflect(b, width), polynomial, width), width));
    }

    static constexpr word x_pow_bytes_mod(std::uint64_t n)
    {
        return static_cast<word>(reflect(folding::x_pow_bytes_mod(n, polynomial, width), width));
    }

    static constexpr word shift_zero_bytes(word reg, std::uint64_t n) { return multiply_mod(reg, x_pow_bytes_mod(n)); }
};

// CRC-32/ISO-HDLC, the program's: x^32 + x^26 + x^23 + x^22 + x^16 + x^12 +
// x^11 + x^10 + x^8 + x^7 + x^5 + x^4 + x^2 + x + 1, with x^32 implied
// (0xEDB88320 reflected).
using crc32 = reflected_crc32<0x04C11DB7>;
static_assert(crc32::reflected_polynomial == 0xEDB88320);

// CRC-32/ISCSI (CRC-32C, Castagnoli's): x^32 + x^28 + x^27 + x^26 + x^25 +
// x^23 + x^22 + x^20 + x^19 + x^18 + x^14 + x^13 + x^11 + x^10 + x^9 + x^8
// + x^6 + 1, with x^32 implied (0x82F63B78 reflected). Not the program's,
// but some processors divide by it with instructions of their own.
using crc32c = reflected_crc32<0x1EDC6F41>;

// CRC-16/SPI-FUJITSU, the 16-bit CRC over 0x1021, not reflected: message
// bits most significant first, the register shifting left. update_crc16c
// keeps the augmented form of its register (crc16c.h), the engines the
// common (direct) one; the remainders are the same.
struct crc16_spi_fujitsu {
    using word = std::uint16_t;
    static constexpr unsigned width = 16;
    // x^16 + x^12 + x^5 + 1, with x^16 implied.
    static constexpr std::uint64_t polynomial = 0x1021;
    static constexpr bool reflected = false;

    static constexpr word multiply_mod(word a, word b)
    {
        return static_cast<word>(folding::multiply_mod(a, b, polynomial, width));
    }

    static constexpr word x_pow_bytes_mod(std::uint64_t n)
    {
        return static_cast<word>(folding::x_pow_bytes_mod(n, polynomial, width));
    }

    static constexpr word shift_zero_bytes(word reg, std::uint64_t n) { return multiply_mod(reg, x_pow_bytes_mod(n)); }
};

// Tables for the kernels are plain arrays in structs without member
// functions: a kernel unit that indexes them calls no shared code. Each
// kernel keeps its own copy, with internal linkage, made at compile time.

// Moving a register over n zero bytes is a linear map: one table for each
// byte of the register (as it is held), at[k][v] the register that holds v
// in byte k and zero elsewhere, moved over n zero bytes. The moved register
// is the XOR of its bytes' entries.
template <class Crc>
struct zero_bytes_table {
    typename Crc::word at[Crc::width / 8][256];
};

template <class Crc>
constexpr zero_bytes_table<Crc> make_zero_bytes_table(std::uint64_t n)
{
    const auto factor = Crc::x_pow_bytes_mod(n);
    zero_bytes_table<Crc> table{};
    for (unsigned byte = 0; byte < Crc::width / 8; ++byte)
        for (unsigned v = 0; v < 256; ++v)
            table.at[byte][v] = Crc::multiply_mod(static_cast<typename Crc::word>(v << (8 * byte)), factor);
    return table;
}

// One step of the register with a message bit of zero.
template <class Crc>
constexpr std::uint64_t shift_zero_bit(std::uint64_t reg)
{
    if constexpr (Crc::reflected)
        return (reg & 1) ? (reg >> 1) ^ Crc::reflected_polynomial : reg >> 1;
    else {
        const std::uint64_t top = std::uint64_t{1} << (Crc::width - 1);
        const std::uint64_t mask = (std::uint64_t{1} << Crc::width) - 1;
        return (reg & top) ? ((reg << 1) & mask) ^ Crc::polynomial : (reg << 1) & mask;
    }
}

// Slicing tables: at[k][n] is what the byte n, followed by k zero bytes,
// leaves in a register that was zero before it (as the register's
// contribution of that byte: for the reflected CRC-32 the byte n XORed into
// the register's low end, for CRC-16 the byte n * x^16 mod G).
// at[0] is the byte-at-a-time table. The bytes of a group of `count` then
// enter the register independently, the first with at[count - 1].
template <class Crc, std::size_t count>
struct slice_table {
    typename Crc::word at[count][256];
};

template <class Crc, std::size_t count>
constexpr slice_table<Crc, count> make_slices()
{
    slice_table<Crc, count> slices{};
    for (std::size_t n = 0; n < 256; ++n) {
        std::uint64_t reg = Crc::reflected ? n : std::uint64_t{n} << (Crc::width - 8);
        for (std::size_t k = 0; k < count; ++k) {
            for (int bit = 0; bit < 8; ++bit)
                reg = shift_zero_bit<Crc>(reg);
            slices.at[k][n] = static_cast<typename Crc::word>(reg);
        }
    }
    return slices;
}

} // namespace folding

} // namespace tarvo::engines
