#pragma once
// The 128-bit blocks of the 64-bit RISC-V folding kernels, with the scalar
// carry-less multiplication of Zbc: clmul gives the low 64 bits of a
// product, clmulh the high ones, so a block is a pair of 64-bit registers
// and a fold of one block is four multiplications. A block as held here is
// the x86 kernels' 128-bit register (its `low` and `high` halves), so the
// constants mean the same (../crc_family.cpp). Internal linkage: the unit
// that includes it keeps its own copy, built with its flags.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "folding.h"

namespace tarvo::engines {

namespace {

// GCC 12 has no built-in functions for Zbc.
inline std::uint64_t clmul(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t product;
    __asm__("clmul %0, %1, %2" : "=r"(product) : "r"(a), "r"(b));
    return product;
}

inline std::uint64_t clmulh(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t product;
    __asm__("clmulh %0, %1, %2" : "=r"(product) : "r"(a), "r"(b));
    return product;
}

// A 128-bit block as its two words.
struct halves {
    std::uint64_t low, high;
};

// One block, with the members of x86's xmm (../x86/vectors.h) that the fold
// driver (../fold_driver.h) needs. The products of a fold are pairs of
// words, and the whole blocks left after the lanes are folded three at a
// time, their products side by side.
struct vector128 {
    using vector = halves;
    static constexpr std::size_t bytes = 16, products = 2, blocks_at_once = 3;

    static folding::multipliers broadcast(folding::multipliers m) { return m; }

    static void multiply(halves b, folding::multipliers by, halves *out)
    {
        out[0] = {clmul(b.low, by.low), clmulh(b.low, by.low)};
        out[1] = {clmul(b.high, by.high), clmulh(b.high, by.high)};
    }

    static halves exclusive_or(halves a, halves b) { return {a.low ^ b.low, a.high ^ b.high}; }
    static halves exclusive_or(halves a, halves b, halves c) { return {a.low ^ b.low ^ c.low, a.high ^ b.high ^ c.high}; }

    // b * x^D + next, `by` the multipliers for D.
    static halves fold(halves b, folding::multipliers by, halves next)
    {
        return {clmul(b.low, by.low) ^ clmul(b.high, by.high) ^ next.low,
                clmulh(b.low, by.low) ^ clmulh(b.high, by.high) ^ next.high};
    }
};

// The word at `at`, 8-byte aligned, in the processor's (little-endian)
// order: one load.
inline std::uint64_t aligned_word(const unsigned char *at)
{
    std::uint64_t word;
    std::memcpy(&word, __builtin_assume_aligned(at, 8), sizeof word);
    return word;
}

inline void store_word(std::uint64_t word, unsigned char *at) { std::memcpy(at, &word, sizeof word); }

} // namespace

} // namespace tarvo::engines
