#pragma once
// The POWER orders of the CRC families (../crc_family.h) for the driver of
// ../family_block_fold.h, with VPMSUMD: the steps of the x86 family kernels
// (x86/family_fold.h), lane for lane (element 0 is x86's low lane), naming
// no CRC. Internal linkage, as vectors.h.

#include <cstddef>
#include <cstdint>

#include "crc_family.h"
#include "family_block_fold.h"
#include "power/short_loads.h"
#include "power/vectors.h"

namespace tarvo::engines {

namespace {

// The carry-less product of two 64-bit polynomials.
inline vector_u64 product(std::uint64_t a, std::uint64_t b) { return multiply_sum(vector_u64{a, 0}, vector_u64{b, 0}); }

// Blocks as they lie in memory; the appending is that of the CRC-32 order
// (crc_orders.h).
struct reflected_family {
    using block_vector = vector128;

    static vector_u64 load(const unsigned char *at) { return vector128::load(at); }

    static vector_u64 initial(std::uint64_t reg) { return vector_u64{reg, 0}; }

    static vector_u64 append(vector_u64 block, const unsigned char *end, std::size_t tail, vector_u64 by_block)
    {
        const byte_shift down(tail);
        const vector_u64 pushed_out = down.apply(zero, block);
        const vector_u64 rest = vec_sel(down.apply(block, block), load(end - 16), as_u64(down.from_high));
        return vector128::fold(pushed_out, by_block, rest);
    }

    static std::uint64_t reduce(vector_u64 block, const crc_fold_constants &k)
    {
        const vector_u64 t = product(block[0], k.reduce) ^ vector_u64{block[1], 0};
        const std::uint64_t quotient = product(t[0], k.barrett_quotient)[0];
        return t[1] ^ product(quotient, k.barrett_generator)[1] ^ (quotient & k.generator_odd);
    }
};

// Blocks with their bytes reversed; the appending is that of the CRC-16
// order (crc_orders.h).
struct normal_family {
    using block_vector = vector128;

    static vector_u64 load(const unsigned char *at) { return vector128::load_reversed(at); }

    static vector_u64 initial(std::uint64_t reg) { return vector_u64{0, reg}; }

    static vector_u64 append(vector_u64 block, const unsigned char *end, std::size_t tail, vector_u64 by_block)
    {
        const byte_shift up(16 - tail);
        const vector_u64 pushed_out = up.apply(block, zero);
        const vector_u64 rest = vec_sel(load(end - 16), up.apply(block, block), as_u64(up.from_high));
        return vector128::fold(pushed_out, by_block, rest);
    }

    static std::uint64_t reduce(vector_u64 block, const crc_fold_constants &k)
    {
        const vector_u64 t = product(block[1], k.reduce) ^ vector_u64{0, block[0]};
        const std::uint64_t quotient = t[1] ^ product(t[1], k.barrett_quotient)[1];
        return t[0] ^ product(quotient, k.barrett_generator)[0];
    }
};

} // namespace

} // namespace tarvo::engines
