#pragma once
// The two bit orders of the CRC families (../crc_family.h) as the fold
// driver takes them (../fold_driver.h lists an order's members), and
// short_input taking 4 to 15 bytes, with every constant read at run time
// from the model's, so that the same code serves every CRC of its order.
// The mathematics of each step is in ../crc_family.cpp, which derives the
// constants. Internal linkage, as vectors.h.

#include <cstddef>
#include <cstdint>

#include "crc_family.h"
#include "little_endian.h"
#include "power/short_loads.h"
#include "power/vectors.h"

namespace tarvo::engines {

namespace {

// Reflected: blocks as they lie in memory, the register XORed into the
// first eight bytes, the low lane.
struct reflected_family : family_multipliers {
    using vectors = vector128;
    using blocks = vector128;

    static vector_u64 load(const unsigned char *at) { return vector128::load(at); }
    static vector_u64 load_block(const unsigned char *at) { return load(at); }

    static vector_u64 initial(std::uint64_t reg) { return vector_u64{reg, 0}; }

    vector_u64 append(vector_u64 block, const unsigned char *end, std::size_t tail) const
    {
        return append_as_loaded(block, load(end - 16), tail, vector128::broadcast(fold_by<128>()));
    }

    // T of 128 bits, its high half (reflected) in the low lane: T mod G',
    // the register (Barrett), the quotient in the low lane and the
    // remainder in the high one.
    std::uint64_t barrett(vector_u64 t) const
    {
        const vector_u64 quotient = multiply_sum(t, vector_u64{constants.barrett_quotient, 0});
        const vector_u64 product = multiply_sum(quotient, vector_u64{constants.barrett_generator, 0});
        const vector_u64 odd = vec_mergeh(zero, quotient) & vector_u64{0, constants.generator_odd};
        return (t ^ product ^ odd)[1];
    }

    // B * x^64 = H * x^128 + L * x^64 = T, then T mod G'.
    std::uint64_t reduce(vector_u64 block) const
    {
        return barrett(multiply_sum(block, vector_u64{constants.reduce, 0}) ^ vec_mergel(block, zero));
    }

    // 4 to 15 bytes, the register entering the first eight. Up to eight, the
    // sum C of the register and the message, times x^(8n), is T itself: C
    // moved up by 8 - n bytes. Longer, the message is a block, moved to the
    // top with zeros before it.
    std::uint64_t short_input(std::uint64_t reg, const unsigned char *data, std::size_t length) const
    {
        if (length <= 8)
            return barrett(byte_shift(8 + length).apply(zero, vector_u64{reg ^ load_word(data, length), 0}));
        return reduce(byte_shift(length).apply(zero, load_short(data, length) ^ initial(reg)));
    }
};

// Normal: each block with its bytes reversed, the register XORed into the
// first eight bytes, which land in the high lane.
struct normal_family : family_multipliers {
    using vectors = vector128;
    using blocks = vector128;

    static vector_u64 load(const unsigned char *at) { return vector128::load_reversed(at); }
    static vector_u64 load_block(const unsigned char *at) { return load(at); }

    static vector_u64 initial(std::uint64_t reg) { return vector_u64{0, reg}; }

    vector_u64 append(vector_u64 block, const unsigned char *end, std::size_t tail) const
    {
        return append_reversed(block, load(end - 16), tail, vector128::broadcast(fold_by<128>()));
    }

    // As the reflected order's, the halves swapped: T's high half in the
    // high lane, the quotient there too, and the remainder in the low one.
    std::uint64_t barrett(vector_u64 t) const
    {
        const vector_u64 quotient = t ^ multiply_sum(t, vector_u64{0, constants.barrett_quotient});
        return (t ^ multiply_sum(quotient, vector_u64{0, constants.barrett_generator}))[0];
    }

    std::uint64_t reduce(vector_u64 block) const
    {
        return barrett(multiply_sum(block, vector_u64{0, constants.reduce}) ^ vec_mergeh(zero, block));
    }

    // As the reflected order's: up to eight bytes C = R + M * x^(64 - 8n),
    // moved up by n bytes, is T; longer, the message with its bytes reversed
    // at the bottom of a block (lane k takes byte n - 1 - k; past the
    // message the control wraps to 16 or more, which takes the zero vector),
    // the register on its first eight.
    std::uint64_t short_input(std::uint64_t reg, const unsigned char *data, std::size_t length) const
    {
        if (length <= 8)
            return barrett(byte_shift(16 - length).apply(zero, vector_u64{reg ^ __builtin_bswap64(load_word(data, length)), 0}));
        const vector_u8 reverse = vec_splats(static_cast<unsigned char>(length - 1)) - lane_numbers;
        const vector_u64 message = as_u64(vec_perm(as_u8(load_short(data, length)), as_u8(zero), reverse));
        return reduce(message ^ byte_shift(24 - length).apply(zero, vector_u64{reg, 0}));
    }
};

} // namespace

} // namespace tarvo::engines
