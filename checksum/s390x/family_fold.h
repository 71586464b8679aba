#pragma once
// The s390x orders of the CRC families (../crc_family.h) for the driver of
// ../family_block_fold.h, with VGFM: the steps of the x86 family kernels
// (x86/family_fold.h) on the same 128-bit numbers, element 1 of a vector
// being x86's low lane, naming no CRC. Internal linkage, as vectors.h.

#include <cstddef>
#include <cstdint>

#include "crc_family.h"
#include "family_block_fold.h"
#include "s390x/vectors.h"

namespace tarvo::engines {

namespace {

// A block as a little-endian load has it: the bytes reversed; the register
// in the first eight message bytes, the low 64 bits. The appending is that
// of the CRC-32 order (crc_orders.h).
struct reflected_family {
    using block_vector = vector128;

    static u8x16 load(const unsigned char *at) { return vector128::reverse_bytes(vec_xl(0, at)); }

    static u8x16 initial(std::uint64_t reg) { return (u8x16)u64x2{0, reg}; }

    static u8x16 append(u8x16 block, const unsigned char *end, std::size_t tail, u64x2 by_block)
    {
        const u8x16 from = lane_numbers - vec_splats(static_cast<unsigned char>(tail));
        const u8x16 zero = vec_splats(static_cast<unsigned char>(0));
        const u8x16 rest = vec_perm(block, vector128::reverse_bytes(load_length(end - tail, tail)), from);
        const u8x16 pushed_out = vec_perm(zero, block, from);
        return vector128::fold(pushed_out, by_block, rest);
    }

    static std::uint64_t reduce(u8x16 block, const crc_fold_constants &k)
    {
        const u64x2 b = (u64x2)block;
        const u64x2 t = multiply(b[1], k.reduce) ^ u64x2{0, b[0]};
        const std::uint64_t quotient = multiply(t[1], k.barrett_quotient)[1];
        return t[0] ^ multiply(quotient, k.barrett_generator)[0] ^ (quotient & k.generator_odd);
    }
};

// A block as a big-endian load has it; the register in the high 64 bits.
// The appending is that of the CRC-16 order (crc_orders.h).
struct normal_family {
    using block_vector = vector128;

    static u8x16 load(const unsigned char *at) { return vec_xl(0, at); }

    static u8x16 initial(std::uint64_t reg) { return (u8x16)u64x2{reg, 0}; }

    static u8x16 append(u8x16 block, const unsigned char *end, std::size_t tail, u64x2 by_block)
    {
        const u8x16 from = lane_numbers + vec_splats(static_cast<unsigned char>(tail));
        const u8x16 zero = vec_splats(static_cast<unsigned char>(0));
        const u8x16 rest = vec_perm(block, load_length(end - tail, tail), from);
        const u8x16 pushed_out = vec_perm(zero, block, from);
        return vector128::fold(pushed_out, by_block, rest);
    }

    static std::uint64_t reduce(u8x16 block, const crc_fold_constants &k)
    {
        const u64x2 b = (u64x2)block;
        const u64x2 t = multiply(b[0], k.reduce) ^ u64x2{b[1], 0};
        const std::uint64_t quotient = t[0] ^ multiply(t[0], k.barrett_quotient)[0];
        return t[1] ^ multiply(quotient, k.barrett_generator)[1];
    }
};

} // namespace

} // namespace tarvo::engines
