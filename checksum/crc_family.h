#pragma once
// Any CRC of width 1 to 64, as the engine of tarvo/crc.h runs it: its
// tables and folding constants derived at run time from the polynomial, and
// the kernels of its family, chosen once for this CPU.
//
// A family is a bit order. Both hold every width in one 64-bit register
// form: a generator G of degree w becomes G' = G * x^(64 - w), of degree
// 64, and the register R (w bits) becomes R * x^(64 - w), since
// (A mod G) * x^k = (A * x^k) mod (G * x^k). So one kernel per bit order
// serves every width, and no kernel knows which CRC it runs:
//   reflected  message bits least significant first; the register is the
//              w-bit register itself, bit i the coefficient of x^(w-1-i),
//              which is also its place in the 64-bit form reflected;
//   normal     most significant first; the register is held left-aligned,
//              R << (64 - w), bit k the coefficient of x^(k - (64 - w)).
//
// The kernels take the register in that form and any number of bytes and
// return the register after them, XORed with their constants' output_xor.
// Inputs shorter than a kernel's `from` never reach a folding kernel: the
// engine's `run` cuts them, the one place.

#include <cstddef>
#include <cstdint>

#include "folding.h"

namespace tarvo::engines {

struct cpu; // this build's processor described (dispatch.h)

// The constants a folding kernel of either order takes, a plain struct that
// a kernel unit reads without calling shared code. In the order's own
// representation (crc_family.cpp derives each):
//   by_blocks[i]     the multipliers of a fold of a 128-bit block ahead by
//                    fold_farthest - i blocks: every distance from the
//                    farthest down to 0, whose multipliers are zero (the
//                    block folded onto is added as it is), so that the
//                    multipliers of consecutive blocks folded onto one are
//                    consecutive and a vector of them is one load;
//   reducing[i]      the multipliers of a fold ahead by fold_farthest - i
//                    blocks and 64 bits more: each block's share, folded
//                    onto the last, of the 128 bits T that the last
//                    reduction takes, so that the lanes go to T in one step;
//   reduce           the multiplier that moves the high half of the last
//                    block ahead by 128 bits;
//   barrett_quotient, barrett_generator, generator_odd  the constants of
//                    the last reduction, 128 to 64 bits;
//   output_xor       XORed into the register a kernel returns: a CRC's
//                    final XOR, where the register is the CRC but for it,
//                    so that the kernel's result is the engine's and the
//                    engine's call to it is its last step; zero elsewhere.
// fold_farthest is the stride of the widest x86 kernel, 8 lanes of 4
// blocks. Internal linkage, as fold_index below: a kernel unit must define
// no name whose copy code for every CPU could take.
constexpr unsigned fold_farthest = 32;
struct crc_fold_constants {
    folding::multipliers by_blocks[fold_farthest + 1];
    folding::multipliers reducing[fold_farthest + 1];
    std::uint64_t reduce;
    std::uint64_t barrett_quotient, barrett_generator, generator_odd;
    std::uint64_t output_xor;
};

// The index in by_blocks of a fold by `blocks` 128-bit blocks.
namespace {
constexpr std::size_t fold_index(unsigned blocks)
{
    return fold_farthest - blocks;
}
// What a fold driver's order of a family holds: its model's constants, and
// the multipliers of a fold by `distance` bits (whole blocks) from them.
struct family_multipliers {
    const crc_fold_constants &constants;

    template <unsigned distance>
    folding::multipliers fold_by() const
    {
        static_assert(distance % 128 == 0 && distance / 128 <= fold_farthest);
        constexpr std::size_t at = fold_index(distance / 128);
        return constants.by_blocks[at];
    }
};

// The folding constants of a CRC of `width` 1 to 64 with `generator` (w
// bits, x^width implied) in either bit order, from x^n mod G' for the n
// they need (G' = G * x^(64 - w)), found on one walk of n upwards, reflected
// only where kept (folding.h has the mathematics of a fold). At compile time
// for the program's CRCs, at run time for any other.
//
// Normal order: a block is loaded with its bytes reversed, bit k the
// coefficient of x^k, H the high half; products are exact, so the multiplier
// for x^k is x^k mod G'. The last block B leaves B * x^64 = H * x^128 +
// L * x^64 mod G', T of 128 bits; with mu = floor(x^128 / G') = x^64 + mu',
// the quotient is q = T1 + floor(T1 * mu' / x^64) (T1 the high half) and the
// remainder the low half of T + q * G'.
//
// Reflected order: a block is used as loaded, H the low half, and a product
// of reflected operands comes out as a * b * x, so the multiplier for x^k is
// x^(k-1) mod G', reflected. Then mu2 = floor(x^127 / G'), of degree 63,
// gives q = floor(T1 * mu2 / x^63) (exact, as deg T < 128) straight from
// the product's low half; and q * G' mod x^64 is q * P' * x + q * p0, where
// G' = x^64 + P' * x + p0: the product with P' reflected, and q itself where
// G' is odd.
constexpr crc_fold_constants fold_constants(unsigned width, std::uint64_t generator, bool reflected)
{
    const std::uint64_t generator_64 = (generator & folding::low_bits(width)) << (64 - width);
    // The multiplier for x^k is x^(k - shift) mod G'.
    const unsigned shift = reflected ? 1 : 0;
    crc_fold_constants k{};

    // Each power wanted and where it goes, in increasing order: the low
    // half of a block in the register is L for the normal order and H for
    // the reflected one. Slot 2i is by_blocks[i].low and 2i + 1 its high,
    // the same from 2 * reducing_at for reducing[i], and the last `reduce`.
    constexpr std::size_t entries = fold_farthest + 1, reducing_at = entries, slots = 4 * entries + 1;
    struct wanted {
        unsigned n;
        std::size_t slot;
    };
    wanted powers[slots]{};
    std::size_t count = 0;
    const auto want = [&](unsigned n, std::size_t slot) {
        std::size_t at = count++;
        for (; at > 0 && powers[at - 1].n > n; --at)
            powers[at] = powers[at - 1];
        powers[at] = {n, slot};
    };
    // A fold by `distance` bits into the entry `i` (of by_blocks or reducing).
    const auto want_fold = [&](unsigned distance, std::size_t i) {
        want(distance - shift, reflected ? 2 * i + 1 : 2 * i);
        want(distance + 64 - shift, reflected ? 2 * i : 2 * i + 1);
    };
    // Distance 0 leaves its block as it is: its multipliers stay zero.
    for (unsigned blocks = 1; blocks <= fold_farthest; ++blocks)
        want_fold(128 * blocks, fold_index(blocks));
    for (unsigned blocks = 0; blocks <= fold_farthest; ++blocks)
        want_fold(128 * blocks + 64, reducing_at + fold_index(blocks));
    want(128 - shift, slots - 1);

    // One walk of x^n mod G' upwards.
    std::uint64_t value[slots]{};
    std::uint64_t power = 1;
    unsigned n = 0;
    for (std::size_t i = 0; i < count; ++i) {
        for (; n < powers[i].n; ++n)
            power = folding::times_x_mod(power, generator_64, 64);
        value[powers[i].slot] = reflected ? folding::reflect(power, 64) : power;
    }
    for (std::size_t i = 0; i < entries; ++i) {
        k.by_blocks[i] = {value[2 * i], value[2 * i + 1]};
        k.reducing[i] = {value[2 * (reducing_at + i)], value[2 * (reducing_at + i) + 1]};
    }
    k.reduce = value[slots - 1];
    if (reflected) {
        k.barrett_quotient = folding::reflect(folding::divide_x_pow(127, generator_64, 64).quotient, 64);
        k.barrett_generator = folding::reflect(generator_64 >> 1, 64);
        k.generator_odd = (generator_64 & 1) ? ~std::uint64_t{0} : 0;
    } else {
        k.barrett_quotient = folding::divide_x_pow(128, generator_64, 64).quotient; // mu', x^64 dropped
        k.barrett_generator = generator_64;
        k.generator_odd = 0;
    }
    return k;
}

} // namespace

// A folding kernel of one family: the register after `length` bytes at
// `data`, `length` at least its entry's `from`, XORed with
// `constants.output_xor`.
using crc_family_function = std::uint64_t(const crc_fold_constants &constants, std::uint64_t reg,
                                          const unsigned char *data, std::size_t length);

// An entry of an architecture's family lists (its page, this_cpu.h):
// `crc_reflected` and `crc_normal`, best first, without a portable entry:
// where none runs, the engine takes its tables.
// `from` is the shortest input the kernel takes: below it the tables run
// (below 4 bytes a table lookup a byte is quicker than any multiplication).
struct crc_family_kernel {
    const char *name;
    crc_family_function *run;
    bool (*supported)(const cpu &);
    std::size_t from;
};

// Everything one CRC needs, made once by make_crc_model and read only from
// then on, so that any number of threads may share it.
struct crc_model {
    unsigned width;
    std::uint64_t generator; // G without x^width, natural order, w bits
    bool reflected;          // the family: refin
    // The slicing tables, in the register form: at[k][n] is the register
    // that the byte n followed by k zero bytes leaves in a zero register.
    std::uint64_t slices[8][256];
    crc_fold_constants fold;
    // x^(8 * 2^k) mod G, natural order: moves a register over 2^k zero
    // bytes, for combining CRCs.
    std::uint64_t zero_bytes_powers[64];
    crc_family_function *kernel; // null: the tables alone
    std::size_t kernel_from;     // the shortest input the kernel takes
    const char *kernel_name;
};

// Derives the model of a CRC of `width` 1 to 64 with `generator` (w bits)
// in the bit order given: the tables, the constants, and the kernel of this
// CPU (`use_kernel` false: the tables alone, for the tests): the first of
// its family's list that runs here, or of CRC-32C's list for CRC-32C's
// width, polynomial and bit order.
void make_crc_model(crc_model &model, unsigned width, std::uint64_t generator, bool reflected, bool use_kernel = true);

// The portable kernels of each family, slicing 8 bytes at a time.
std::uint64_t crc_reflected_slice(const crc_model &model, std::uint64_t reg, const unsigned char *data,
                                  std::size_t length);
std::uint64_t crc_normal_slice(const crc_model &model, std::uint64_t reg, const unsigned char *data,
                               std::size_t length);

// The register (in a family's form) after `length` bytes at `data`, XORed
// with `constants.output_xor`, for every CRC engine, the catalogue's and the
// program's: `kernel` from `from` bytes on, and below that `tables`, which
// take any length and XOR in the same output_xor themselves, so that an
// engine whose value is known when it is compiled (the program's) reads no
// constant for it. The one place where short inputs are cut. Inline, so
// that an engine's framing makes one call, to the kernel, and a short input
// none. (No kernel unit calls it, so none keeps a copy.)
template <class Tables>
[[gnu::always_inline]] inline std::uint64_t crc_run(crc_family_function *kernel, std::size_t from,
                                                    const crc_fold_constants &constants, std::uint64_t reg,
                                                    const unsigned char *data, std::size_t length, Tables tables)
{
    if (length < from)
        return tables(reg, data, length);
    return kernel(constants, reg, data, length);
}

// A model's register after `length` bytes, XORed with its output_xor: its
// kernel, or its tables where it has none (`kernel_from` then beyond any
// length).
inline std::uint64_t crc_run(const crc_model &model, std::uint64_t reg, const unsigned char *data, std::size_t length)
{
    return crc_run(model.kernel, model.kernel_from, model.fold, reg, data, length,
                   [&model](std::uint64_t r, const unsigned char *d, std::size_t n) {
                       return (model.reflected ? crc_reflected_slice(model, r, d, n) : crc_normal_slice(model, r, d, n)) ^
                              model.fold.output_xor;
                   });
}

// The families' kernels of this build, best first (the page's lists), for
// the tests and the benchmarks.
struct crc_family_kernels {
    const crc_family_kernel *list;
    std::size_t count;
};
crc_family_kernels crc_kernels_of(bool reflected);

// CRC-32/ISCSI's (CRC-32C's) list, best first, in the same form: its own
// instructions beside the folding, the reflected family's kernels, then its
// own instructions alone, where the page has them (kernels.cpp); elsewhere
// the reflected family's list. Its kernels take CRC-32C's constants alone.
crc_family_kernels crc32c_kernels();

} // namespace tarvo::engines
