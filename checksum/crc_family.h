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
// return the register after them. Inputs shorter than a kernel's `from` never
// reach a folding kernel: the engine's `run` cuts them, the one place.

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
//                    the last reduction, 128 to 64 bits.
// fold_farthest is the stride of the widest x86 kernel, 8 lanes of 4
// blocks. Internal linkage, as fold_index below: a kernel unit must define
// no name whose copy code for every CPU could take.
constexpr unsigned fold_farthest = 32;
struct crc_fold_constants {
    folding::multipliers by_blocks[fold_farthest + 1];
    folding::multipliers reducing[fold_farthest + 1];
    std::uint64_t reduce;
    std::uint64_t barrett_quotient, barrett_generator, generator_odd;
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
} // namespace

// A folding kernel of one family: the register after `length` bytes at
// `data`, `length` at least its entry's `from`.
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
// CPU (`use_kernel` false: the tables alone, for the tests).
void make_crc_model(crc_model &model, unsigned width, std::uint64_t generator, bool reflected, bool use_kernel = true);

// The portable kernels of each family, slicing 8 bytes at a time.
std::uint64_t crc_reflected_slice(const crc_model &model, std::uint64_t reg, const unsigned char *data,
                                  std::size_t length);
std::uint64_t crc_normal_slice(const crc_model &model, std::uint64_t reg, const unsigned char *data,
                               std::size_t length);

// The register (in the form above) after `length` bytes at `data`. Short
// inputs take the tables here, the one place they are cut. Inline, so that
// the engine's framing makes one call, to the kernel. (No kernel unit calls
// it, so none keeps a copy.)
inline std::uint64_t crc_run(const crc_model &model, std::uint64_t reg, const unsigned char *data, std::size_t length)
{
    if (model.kernel && length >= model.kernel_from)
        return model.kernel(model.fold, reg, data, length);
    return model.reflected ? crc_reflected_slice(model, reg, data, length) : crc_normal_slice(model, reg, data, length);
}

// The families' kernels of this build, best first (the page's lists), for
// the tests and the benchmarks.
struct crc_family_kernels {
    const crc_family_kernel *list;
    std::size_t count;

    std::size_t size() const { return count; }
    const crc_family_kernel &operator[](std::size_t i) const { return list[i]; }
};
crc_family_kernels crc_kernels_of(bool reflected);

} // namespace tarvo::engines
