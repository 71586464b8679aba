#pragma once
// The two CRCs as the POWER folding kernels see them (the mathematics is in
// ../folding.h). Each order offers, as the x86 and arm64 orders do:
//   fold_from                      the shortest input that is folded;
//   load(at, offset)               the 16 bytes at `at + offset` as the
//                                  folding wants them: as they lie for
//                                  CRC-32, reversed for CRC-16;
//   initial(reg)                   the register as a block, XORed into the
//                                  first block;
//   append(block, end, tail)       the folded block followed by the last
//                                  `tail` bytes (1 to 15) of an input, at
//                                  end - tail, that had 16 bytes at least;
//   reduce(block)                  the register that a folded block stands
//                                  for;
//   short_input(reg, data, length) the register after 1 to fold_from - 1
//                                  bytes.
// No byte outside the input is read. Internal linkage, as vectors.h.

#include <cstddef>
#include <cstdint>

#include "folding.h"
#include "power/short_loads.h"
#include "power/vectors.h"
#include "slicing.h"

namespace tarvo::engines {

namespace {

struct reflected_crc32 : folding::crc32 {
    static constexpr std::size_t fold_from = 16;

    static vector_u64 load(const unsigned char *at, std::size_t offset = 0) { return vector128::load(at, offset); }

    // XORed into the first four message bytes.
    static vector_u64 initial(std::uint32_t reg) { return vector_u64{reg, 0}; }

    // The block's first `tail` bytes, top-aligned, 128 bits ahead of the
    // rest (vectors.h).
    static vector_u64 append(vector_u64 block, const unsigned char *end, std::size_t tail)
    {
        return append_as_loaded(block, load(end - 16), tail, vector128::broadcast(fixed_multipliers<folding::crc32, 128>));
    }

    // T of degree below 96 in bits 0 to 95, reflected: T mod G, the
    // register, in bits 64 to 95.
    static std::uint32_t barrett(vector_u64 t)
    {
        const vector_u64 quotient = multiply_sum(t, vector_u64{barrett_quotient, 0});
        return static_cast<std::uint32_t>((t ^ multiply_sum(quotient, vector_u64{barrett_generator, 0}))[1]);
    }

    // The low half (H) folded by 64 bits onto the high one, moved down.
    static std::uint32_t reduce(vector_u64 block)
    {
        const vector_u64 across_half = {fixed_multipliers<folding::crc32, 64>.low, 0};
        return barrett(multiply_sum(block, across_half) ^ vec_mergel(block, zero));
    }

    // 1 to 15 bytes: the register enters the first four, and the message is
    // reduced. Up to 8 bytes it is T itself, moved up to end at bit 63;
    // longer, it is a block, moved to the top. Under four bytes a few table
    // lookups are quicker than any multiplication.
    static std::uint32_t short_input(std::uint32_t reg, const unsigned char *data, std::size_t length)
    {
        if (length < 4)
            return slicing::crc32_bytes(reg, data, length);
        if (length <= 8)
            return barrett(vector_u64{(load_word(data, length) ^ reg) << (64 - 8 * length), 0});
        return reduce(byte_shift(length).apply(zero, load_short(data, length) ^ initial(reg)));
    }
};

// The bytes of a block reversed, so that bit k is the coefficient of x^k.
struct augmented_crc16c : folding::crc16c {
    static constexpr std::size_t fold_from = 16;

    static vector_u64 load(const unsigned char *at, std::size_t offset = 0) { return vector128::load_reversed(at, offset); }

    // ahead.at[n] moves a register over n bytes, n from 0 to 16.
    static constexpr auto ahead = folding::make_multiplier_table<folding::crc16c, 17>(8);

    // R * x^(8n) mod G for a register R ahead of n bytes.
    static vector_u64 ahead_of(std::uint32_t reg, std::size_t bytes)
    {
        return multiply_sum(vector_u64{reg, 0}, vector_u64{ahead.at[bytes], 0});
    }

    // R * x^128 mod G, folded into the low 32 bits of the first block.
    static vector_u64 initial(std::uint32_t reg) { return ahead_of(reg, 16); }

    // As for CRC-32, with the bytes of a block in reverse order: the block's
    // first bytes lie at its top, and the tail enters at the bottom.
    static vector_u64 append(vector_u64 block, const unsigned char *end, std::size_t tail)
    {
        return append_reversed(block, load(end - 16), tail, vector128::broadcast(fixed_multipliers<folding::crc16c, 128>));
    }

    // U of 64 bits in the low lane: U mod G. The quotient is the high half
    // of the first product.
    static std::uint32_t barrett(vector_u64 u)
    {
        const vector_u64 quotient = multiply_sum(u, vector_u64{barrett_quotient, 0});
        return static_cast<std::uint32_t>((u ^ multiply_sum(quotient, vector_u64{0, barrett_generator}))[0] & 0xFFFF);
    }

    // The high half's two 32-bit quarters times x^64 and x^96 mod G, onto
    // the low half.
    static std::uint32_t reduce(vector_u64 block)
    {
        constexpr multipliers by = reduce_high_half;
        const vector_u64 high_quarters = as_u64(reinterpret_cast<vector_u8>(
            vec_mergel(reinterpret_cast<vector_u32>(block), reinterpret_cast<vector_u32>(zero))));
        return barrett(vector128::fold(high_quarters, vector128::broadcast(by), block));
    }

    // 1 to 15 bytes, reversed at the bottom of a block, the register ahead
    // of them.
    static std::uint32_t short_input(std::uint32_t reg, const unsigned char *data, std::size_t length)
    {
        const vector_u64 bytes = length <= 8 ? vector_u64{load_word(data, length), 0} : load_short(data, length);
        // Lane k takes lane length - 1 - k; past the message the control
        // wraps to 16 or more, which takes the zero vector.
        const vector_u8 reverse = vec_splats(static_cast<unsigned char>(length - 1)) - lane_numbers;
        const vector_u64 message = as_u64(vec_perm(as_u8(bytes), as_u8(zero), reverse));
        if (length <= 6) // R * x^(8n) still within 64 bits
            return barrett(message ^ vector_u64{std::uint64_t{reg} << (8 * length), 0});
        return reduce(message ^ ahead_of(reg, length));
    }
};

} // namespace

} // namespace tarvo::engines
