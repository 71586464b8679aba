#pragma once
// The two CRCs as the s390x folding kernels see them (the mathematics is in
// ../folding.h). Each order offers, as the x86 and arm64 orders do:
//   block_vector                   its vectors, for ../block_fold.h;
//   fold_from                      the shortest input that is folded;
//   load(at)                       the 16 bytes at `at` as the folding wants
//                                  them;
//   initial(reg)                   the register as a block, XORed into the
//                                  first block;
//   append(block, end, tail)       the folded block followed by the last
//                                  `tail` bytes (1 to 15) of an input, at
//                                  end - tail;
//   reduce(block)                  the register that a folded block stands
//                                  for;
//   short_input(reg, data, length) the register after 1 to 15 bytes.
// The multipliers of folding.h are for a block as a 128-bit number; each
// load gives that number, so that the products are the same numbers as on
// any other processor. No byte outside the input is read. Internal linkage,
// as vectors.h.

#include <cstddef>
#include <cstdint>

#include "folding.h"
#include "s390x/vectors.h"
#include "slicing.h"

namespace tarvo::engines {

namespace {

// The reflected CRC-32 takes a block as a little-endian load has it, its
// first byte in the low bits: the bytes reversed.
struct reflected_crc32 : folding::crc32 {
    using block_vector = vector128;
    static constexpr std::size_t fold_from = 16;

    static u8x16 load(const unsigned char *at) { return vector128::reverse_bytes(vec_xl(0, at)); }

    // XORed into the first four message bytes, the low 32 bits.
    static u8x16 initial(std::uint32_t reg) { return (u8x16)u64x2{0, reg}; }

    // The block's first `tail` bytes, 128 bits ahead of the rest
    // (vectors.h).
    static u8x16 append(u8x16 block, const unsigned char *end, std::size_t tail)
    {
        constexpr multipliers across_block = fold_by(128);
        return append_reversed(block, end, tail, vector128::broadcast(across_block));
    }

    // The block to the register (folding.h): H, the low 64 bits, times
    // x^96 mod G plus L moved down by 64 bits leaves T of 96 bits, in the
    // low element and the top 32 bits of the high one; Barrett takes T mod
    // G, in bits 64 to 95.
    static std::uint32_t reduce(u8x16 block)
    {
        constexpr multipliers across_half = fold_by(64);
        const u64x2 b = (u64x2)block;
        const u64x2 t = (u64x2)vec_gfmsum_accum_128(b, u64x2{0, across_half.low}, (u8x16)u64x2{0, b[0]});
        const u64x2 quotient = multiply(t[1], barrett_quotient);
        const u64x2 remainder = (u64x2)vec_gfmsum_accum_128(quotient, u64x2{0, barrett_generator}, (u8x16)t);
        return static_cast<std::uint32_t>(remainder[0]);
    }

    // From four bytes the register enters the first four and the message,
    // zero bytes before it, is a block: lane i takes message byte n - 1 - i
    // (second of the pair VPERM indexes), the lanes from n on a zero.
    // Shorter inputs take a table step per byte.
    static std::uint32_t short_input(std::uint32_t reg, const unsigned char *data, std::size_t length)
    {
        if (length < 4)
            return slicing::crc32_bytes(reg, data, length);
        const u32x4 first_bytes = {__builtin_bswap32(reg), 0, 0, 0};
        const u8x16 message = load_length(data, length) ^ (u8x16)first_bytes;
        const u8x16 from = vec_splats(static_cast<unsigned char>(16 + length - 1)) - lane_numbers;
        return reduce(vec_perm(vec_splats(static_cast<unsigned char>(0)), message, from));
    }
};

// The CRC-16 takes a block with its first byte in the top bits, as a
// big-endian load has it.
struct augmented_crc16c : folding::crc16c {
    using block_vector = vector128;
    static constexpr std::size_t fold_from = 16;

    static u8x16 load(const unsigned char *at) { return vec_xl(0, at); }

    // R * x^128 mod G, folded into the low 32 bits of the first block.
    static u8x16 initial(std::uint32_t reg)
    {
        constexpr std::uint64_t across_block = ahead_by(128);
        return (u8x16)multiply(reg, across_block);
    }

    // The block's first `tail` bytes, 128 bits ahead of the rest
    // (vectors.h).
    static u8x16 append(u8x16 block, const unsigned char *end, std::size_t tail)
    {
        constexpr multipliers across_block = fold_by(128);
        return append_as_loaded(block, end, tail, vector128::broadcast(across_block));
    }

    // The block to the register B mod G (folding.h): the two 32-bit
    // quarters of the high half times x^96 and x^64 mod G, onto the low
    // half, leave U of 64 bits, and Barrett takes U mod G.
    static std::uint32_t reduce(u8x16 block)
    {
        constexpr multipliers by = reduce_high_half;
        const u64x2 b = (u64x2)block;
        const u64x2 quarters = {b[0] >> 32, b[0] & 0xFFFFFFFF};
        const std::uint64_t u = ((u64x2)vec_gfmsum_accum_128(quarters, u64x2{by.high, by.low}, block))[1];
        const std::uint64_t quotient = multiply(u, barrett_quotient)[0];
        return static_cast<std::uint32_t>((u ^ multiply(quotient, barrett_generator)[1]) & 0xFFFF);
    }

    // The register R is the block R itself (R mod G is R), with the message
    // appended to it.
    static std::uint32_t short_input(std::uint32_t reg, const unsigned char *data, std::size_t length)
    {
        return reduce(append((u8x16)u64x2{0, reg}, data + length, length));
    }
};

} // namespace

} // namespace tarvo::engines
