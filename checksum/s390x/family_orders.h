#pragma once
// The two bit orders of the CRC families (../crc_family.h) as the fold
// driver takes them (../fold_driver.h lists an order's members), and
// short_input taking 4 to 15 bytes, with every constant
// read at run time from the model's, so that the same code serves every CRC
// of its order. The mathematics of each step is in ../crc_family.cpp, which
// derives the constants, and the short inputs are those of the x86 kernels
// (../x86/family_orders.h).
//
// The constants are those of any processor: each order loads a block as the
// 128-bit number the others fold, and a vector holds that number big-endian,
// element 0 its high half. So where the x86 kernels use the low lane of a
// register, these use element 1. Internal linkage, as vectors.h.

#include <cstddef>
#include <cstdint>

#include "crc_family.h"
#include "little_endian.h"
#include "s390x/vectors.h"

namespace tarvo::engines {

namespace {

// The constants of one model (../crc_family.h), over this folder's vectors.
struct family_constants : family_multipliers {
    using vectors = vector128;
    using blocks = vector128;
};

// Reflected: a block as a little-endian load has it, its bytes reversed in
// the vector, the register XORed into the first eight bytes, the low half.
struct reflected_family : family_constants {
    static u8x16 load(const unsigned char *at) { return vector128::reverse_bytes(vec_xl(0, at)); }
    static u8x16 load_block(const unsigned char *at) { return load(at); }

    static u8x16 initial(std::uint64_t reg) { return (u8x16)u64x2{0, reg}; }

    u8x16 append(u8x16 block, const unsigned char *end, std::size_t tail) const
    {
        return append_reversed(block, end, tail, vector128::broadcast(fold_by<128>()));
    }

    // T of 128 bits, its high half (reflected) in element 1: T mod G', the
    // register (Barrett), the quotient from element 1 and the remainder in
    // element 0.
    std::uint64_t barrett(u8x16 block) const
    {
        const u64x2 t = (u64x2)block;
        const std::uint64_t quotient = multiply(t[1], constants.barrett_quotient)[1];
        return (t[0] ^ multiply(quotient, constants.barrett_generator)[0]) ^ (quotient & constants.generator_odd);
    }

    // B * x^64 = H * x^128 + L * x^64 = T, then T mod G'.
    std::uint64_t reduce(u8x16 block) const
    {
        const u64x2 b = (u64x2)block;
        return barrett(vec_gfmsum_accum_128(b, u64x2{0, constants.reduce}, (u8x16)u64x2{0, b[0]}));
    }

    // 4 to 15 bytes, the register entering the first eight. Up to eight, the
    // sum C of the register and the message (a little-endian word), times
    // x^(8n), is T itself: C moved up by 8 - n bytes. Longer, the message is
    // a block, the register's bytes on its first eight, moved to the top
    // with zeros before it: lane i takes message byte n - 1 - i (second of
    // the pair VPERM indexes), the lanes from n on a zero.
    std::uint64_t short_input(std::uint64_t reg, const unsigned char *data, std::size_t length) const
    {
        if (length <= 8) {
            const std::uint64_t c = reg ^ load_word(data, length);
            const unsigned up = static_cast<unsigned>(8 * (8 - length));
            return barrett((u8x16)u64x2{up == 0 ? 0 : c >> (64 - up), c << up});
        }
        const u8x16 message = load_length(data, length) ^ (u8x16)u64x2{__builtin_bswap64(reg), 0};
        const u8x16 from = vec_splats(static_cast<unsigned char>(16 + length - 1)) - lane_numbers;
        return reduce(vec_perm(vec_splats(static_cast<unsigned char>(0)), message, from));
    }
};

// Normal: a block as a big-endian load has it, its first byte in the top
// bits, the register XORed into the first eight bytes, the high half.
struct normal_family : family_constants {
    static u8x16 load(const unsigned char *at) { return vec_xl(0, at); }
    static u8x16 load_block(const unsigned char *at) { return load(at); }

    static u8x16 initial(std::uint64_t reg) { return (u8x16)u64x2{reg, 0}; }

    u8x16 append(u8x16 block, const unsigned char *end, std::size_t tail) const
    {
        return append_as_loaded(block, end, tail, vector128::broadcast(fold_by<128>()));
    }

    // As the reflected order's, the halves swapped: T's high half in element
    // 0, the quotient from there, and the remainder in element 1.
    std::uint64_t barrett(u8x16 block) const
    {
        const u64x2 t = (u64x2)block;
        const std::uint64_t quotient = t[0] ^ multiply(t[0], constants.barrett_quotient)[0];
        return t[1] ^ multiply(quotient, constants.barrett_generator)[1];
    }

    std::uint64_t reduce(u8x16 block) const
    {
        const u64x2 b = (u64x2)block;
        return barrett(vec_gfmsum_accum_128(b, u64x2{constants.reduce, 0}, (u8x16)u64x2{b[1], 0}));
    }

    // As the reflected order's: up to eight bytes C = R + M * x^(64 - 8n)
    // (the message a big-endian word), moved up by n bytes, is T; longer,
    // the message at the bottom of a block (lane i takes message byte
    // i + n - 16, the lanes before a zero), the register on its first eight.
    std::uint64_t short_input(std::uint64_t reg, const unsigned char *data, std::size_t length) const
    {
        const u8x16 bytes = load_length(data, length);
        if (length <= 8) {
            const std::uint64_t c = reg ^ ((u64x2)bytes)[0];
            const unsigned up = static_cast<unsigned>(8 * length);
            return barrett((u8x16)u64x2{c >> (64 - up), up == 64 ? 0 : c << up});
        }
        const u8x16 from = lane_numbers + vec_splats(static_cast<unsigned char>(length));
        const u8x16 message = vec_perm(vec_splats(static_cast<unsigned char>(0)), bytes, from);
        const unsigned up = static_cast<unsigned>(8 * (length - 8));
        return reduce(message ^ (u8x16)u64x2{reg >> (64 - up), reg << up});
    }
};

} // namespace

} // namespace tarvo::engines
