#pragma once
// CRC folding with the POWER8 carry-less multiply-sum VPMSUMD, for both
// CRCs (crc_vpmsum.cpp, built with -mcpu=power8 -mcrypto); the mathematics
// is in ../folding.h. Everything here has internal linkage, so that the unit
// keeps its own copy built with its own flags.
//
// In little-endian mode a vector loaded from memory holds its 16 bytes as
// one little-endian 128-bit number, element 0 its low 64 bits, as the x86
// kernels have it. VPMSUMD multiplies the low halves of its operands and
// the high halves and adds the two products: the two products of a fold in
// one instruction.

#include <cstddef>
#include <cstdint>

#include <altivec.h>

#include "each.h"
#include "folding.h"
#include "little_endian.h"
#include "slicing.h"

namespace {

using folding::multipliers;
using vector_u8 = __vector unsigned char;
using vector_u32 = __vector unsigned int;
using vector_u64 = __vector unsigned long long;

const vector_u8 lane_numbers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const vector_u64 zero = {0, 0};

vector_u64 load(const unsigned char *at, std::size_t offset = 0)
{
    return reinterpret_cast<vector_u64>(vec_xl(static_cast<long>(offset), at));
}

vector_u64 as_u64(vector_u8 v) { return reinterpret_cast<vector_u64>(v); }
vector_u8 as_u8(vector_u64 v) { return reinterpret_cast<vector_u8>(v); }

vector_u64 broadcast(multipliers m) { return vector_u64{m.low, m.high}; }

vector_u64 multiply_sum(vector_u64 a, vector_u64 b) { return reinterpret_cast<vector_u64>(vec_pmsum_be(a, b)); }

// block * x^D + next, with `by` the multipliers for D.
vector_u64 fold(vector_u64 block, vector_u64 by, vector_u64 next) { return multiply_sum(block, by) ^ next; }

// The multipliers of a fold by `bits`, fixed at compile time (the
// derivation is a loop of that many steps).
template <typename Order, unsigned bits>
inline constexpr multipliers across = Order::fold_by(bits);

// Byte k of a vector taken from byte k + shift of the 32 bytes of `low`
// followed by `high`: the control of a shift by `shift` bytes (0 to 16)
// towards lane 0, and the lanes that came from `high`.
struct byte_shift {
    vector_u8 control, from_high;

    explicit byte_shift(std::size_t shift)
        : control(lane_numbers + vec_splats(static_cast<unsigned char>(shift))),
          from_high(reinterpret_cast<vector_u8>(vec_cmpgt(control, vec_splats(static_cast<unsigned char>(15)))))
    {
    }

    vector_u64 apply(vector_u64 low, vector_u64 high) const { return as_u64(vec_perm(as_u8(low), as_u8(high), control)); }
};

// The `length` bytes at `data`, 1 to 8, in the low bytes of a word, zero
// above: one load of 8 bytes, two overlapping loads of 4, or three single
// bytes.
std::uint64_t load_word(const unsigned char *data, std::size_t length)
{
    const unsigned char *end = data + length;
    if (length == 8)
        return load_little_endian<std::uint64_t>(data);
    if (length >= 4)
        return load_little_endian<std::uint32_t>(data) |
               std::uint64_t{load_little_endian<std::uint32_t>(end - 4)} << (8 * (length - 4));
    return std::uint64_t{data[0]} | std::uint64_t{data[length / 2]} << (8 * (length / 2)) |
           std::uint64_t{end[-1]} << (8 * (length - 1));
}

// The `length` bytes at `data`, 9 to 15, in the low bytes of a vector, zero
// above: the last eight loaded too, overlapping the first.
vector_u64 load_short(const unsigned char *data, std::size_t length)
{
    const std::uint64_t high = load_little_endian<std::uint64_t>(data + length - 8) >> (8 * (16 - length));
    return vector_u64{load_little_endian<std::uint64_t>(data), high};
}

// Where each CRC's register enters, how its blocks are loaded, and how the
// last block is reduced to the register.
struct reflected_crc32 : folding::crc32 {
    static vector_u64 load(const unsigned char *at, std::size_t offset = 0) { return ::load(at, offset); }

    // XORed into the first four message bytes.
    static vector_u64 initial(std::uint32_t reg) { return vector_u64{reg, 0}; }

    // The folded block followed by the last `length` bytes (1 to 15) of the
    // input, `last` the 16 bytes that end with them: the block's first
    // `length` bytes, top-aligned, 128 bits ahead of the rest, its other
    // bytes moved down with the tail after them.
    static vector_u64 append(vector_u64 block, vector_u64 last, std::size_t length)
    {
        const byte_shift down(length);
        const vector_u64 ahead = down.apply(zero, block);
        const vector_u64 rest = vec_sel(down.apply(block, block), last, as_u64(down.from_high));
        return fold(ahead, broadcast(across<folding::crc32, 128>), rest);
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
        const vector_u64 across_half = {across<folding::crc32, 64>.low, 0};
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
    static vector_u64 reverse_bytes(vector_u64 v) { return as_u64(vec_reve(as_u8(v))); }

    // Loaded in big-endian element order: one load and one permutation on
    // POWER8, where a plain load and a reversal would take two.
    static vector_u64 load(const unsigned char *at, std::size_t offset = 0)
    {
        return as_u64(vec_xl_be(static_cast<long>(offset), at));
    }

    // R * x^(8n) mod G for a register R ahead of n bytes, n up to 16.
    static vector_u64 ahead_of(std::uint32_t reg, std::size_t bytes)
    {
        return multiply_sum(vector_u64{reg, 0}, vector_u64{ahead[bytes], 0});
    }

    // R * x^128 mod G, folded into the low 32 bits of the first block.
    static vector_u64 initial(std::uint32_t reg) { return ahead_of(reg, 16); }

    // As for CRC-32, with the bytes of a block in reverse order: the block's
    // first bytes lie at its top, and the tail enters at the bottom.
    static vector_u64 append(vector_u64 block, vector_u64 last, std::size_t length)
    {
        const byte_shift up(16 - length);
        const vector_u64 ahead = up.apply(block, zero);
        const vector_u64 rest = vec_sel(reverse_bytes(last), up.apply(block, block), as_u64(up.from_high));
        return fold(ahead, broadcast(across<folding::crc16c, 128>), rest);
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
        const vector_u64 high_quarters = as_u64(reinterpret_cast<vector_u8>(
            vec_mergel(reinterpret_cast<vector_u32>(block), reinterpret_cast<vector_u32>(zero))));
        return barrett(fold(high_quarters, broadcast(reduce_high_half), block));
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

// Eight blocks side by side cover the latency of the multiply-sum; below
// that the blocks are folded three at a time.
constexpr std::size_t lanes = 8, stride = 16 * lanes;

// Folds `lanes` blocks side by side while that many remain, `initial`
// entering the first, and returns them as one; needs a stride at least, and
// leaves `data` and `length` after the blocks it took.
template <typename Order>
vector_u64 fold_lanes(vector_u64 initial, const unsigned char *&data, std::size_t &length)
{
    vector_u64 sum[lanes];
    each<lanes>([&](auto i) { sum[i] = Order::load(data, 16 * i); });
    sum[0] ^= initial;
    data += stride;
    length -= stride;
    const vector_u64 across_stride = broadcast(across<Order, 8 * stride>);
    for (; length >= stride; data += stride, length -= stride)
        each<lanes>([&](auto i) { sum[i] = fold(sum[i], across_stride, Order::load(data, 16 * i)); });
    // Every sum moved at once onto the last, each by its own distance.
    vector_u64 block = sum[lanes - 1];
    each<lanes - 1>([&](auto i) {
        block = fold(sum[i], broadcast(across<Order, static_cast<unsigned>(128 * (lanes - 1 - i))>), block);
    });
    return block;
}

// `block` and the `count` whole blocks after it at `data` as one block: each
// moved by its distance from the last in the same step, so that the
// products overlap instead of waiting on each other.
template <typename Order, unsigned count>
vector_u64 fold_onto_last(vector_u64 block, const unsigned char *data)
{
    vector_u64 sum = fold(block, broadcast(across<Order, 128 * count>), Order::load(data + 16 * (count - 1)));
    if constexpr (count > 1)
        sum = fold(Order::load(data), broadcast(across<Order, 128 * (count - 1)>), sum);
    if constexpr (count > 2)
        sum = fold(Order::load(data + 16), broadcast(across<Order, 128 * (count - 2)>), sum);
    static_assert(count <= 3);
    return sum;
}

// A whole kernel: the register `state` and `length` bytes at `data` to the
// new register.
template <typename Order>
std::uint32_t fold_crc(std::uint32_t state, const unsigned char *data, std::size_t length)
{
    if (length < 16)
        return length == 0 ? state : Order::short_input(state, data, length);
    vector_u64 block;
    if (length >= stride)
        block = fold_lanes<Order>(Order::initial(state), data, length);
    else {
        block = Order::load(data) ^ Order::initial(state);
        data += 16;
        length -= 16;
    }
    // The whole blocks three at a time, then the one or two left.
    for (; length >= 48; data += 48, length -= 48)
        block = fold_onto_last<Order, 3>(block, data);
    if (length >= 32) {
        block = fold_onto_last<Order, 2>(block, data);
        data += 32;
        length -= 32;
    } else if (length >= 16) {
        block = fold_onto_last<Order, 1>(block, data);
        data += 16;
        length -= 16;
    }
    if (length > 0)
        block = Order::append(block, ::load(data + length - 16), length);
    return Order::reduce(block);
}

} // namespace
