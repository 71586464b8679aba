// Both CRCs folded with the AArch32 carry-less multiplication (VMULL.P64 of
// the crypto extension), CRC-32 with the CRC32 instructions for what is too
// short to fold; built with -march=armv8-a+crc -mfpu=crypto-neon-fp-armv8.
// The mathematics is in ../folding.h.
#include <array>

#include "crc32_instructions.h"
#include "folding.h"
#include "kernel_lists.h"
#include "neon.h"

namespace {

using folding::multipliers;

// The 16 bytes in reverse order: each half reversed, the halves swapped.
uint8x16_t reverse_bytes(uint8x16_t v)
{
    const uint8x16_t reversed_halves = vrev64q_u8(v);
    return vcombine_u8(vget_high_u8(reversed_halves), vget_low_u8(reversed_halves));
}

uint64x2_t multiply(std::uint64_t a, std::uint64_t b)
{
    return vreinterpretq_u64_p128(vmull_p64(static_cast<poly64_t>(a), static_cast<poly64_t>(b)));
}

// How each CRC's blocks are loaded and where its register enters the first.
struct reflected_crc32 : folding::crc32 {
    static uint8x16_t load(const unsigned char *at) { return vld1q_u8(at); }

    // XORed into the first four message bytes.
    static uint8x16_t initial(std::uint32_t reg)
    {
        return vreinterpretq_u8_u32(vsetq_lane_u32(reg, vdupq_n_u32(0), 0));
    }
};

struct augmented_crc16c : folding::crc16c {
    // A copy of its own, indexed at run time: the unit defines no data
    // that other units could share.
    static constexpr auto ahead = folding::crc16c::ahead;

    static uint8x16_t load(const unsigned char *at) { return reverse_bytes(vld1q_u8(at)); }

    // R * x^128 mod G, folded into the low 32 bits of the first block.
    static uint8x16_t initial(std::uint32_t reg) { return vreinterpretq_u8_u64(multiply(reg, ahead[16])); }
};

// block * x^D + next, with `by` the multipliers for D: each 64-bit half of
// the block times its own.
uint8x16_t fold(uint8x16_t block, multipliers by, uint8x16_t next)
{
    const uint64x2_t halves = vreinterpretq_u64_u8(block);
    const uint64x2_t low = multiply(vgetq_lane_u64(halves, 0), by.low);
    const uint64x2_t high = multiply(vgetq_lane_u64(halves, 1), by.high);
    return veorq_u8(vreinterpretq_u8_u64(veorq_u64(low, high)), next);
}

// Folds `lanes` blocks side by side, the register `state` XORed into the
// first, while that many remain, then moves every lane at once onto the
// last, each by its own distance, and returns that block. Needs 16 * lanes
// bytes at least; leaves `data` and `length` after the blocks it took.
template <typename Order, std::size_t lanes>
uint8x16_t fold_lanes(std::uint32_t state, const unsigned char *&data, std::size_t &length)
{
    uint8x16_t sum[lanes];
    for (std::size_t i = 0; i < lanes; ++i)
        sum[i] = Order::load(data + 16 * i);
    sum[0] = veorq_u8(sum[0], Order::initial(state));
    data += 16 * lanes;
    length -= 16 * lanes;
    constexpr multipliers across_lanes = Order::fold_by(128 * lanes);
    for (; length >= 16 * lanes; data += 16 * lanes, length -= 16 * lanes)
        for (std::size_t i = 0; i < lanes; ++i)
            sum[i] = fold(sum[i], across_lanes, Order::load(data + 16 * i));
    constexpr auto onto_last = [] {
        std::array<multipliers, lanes - 1> by{};
        for (std::size_t i = 0; i + 1 < lanes; ++i)
            by[i] = Order::fold_by(static_cast<unsigned>(128 * (lanes - 1 - i)));
        return by;
    }();
    uint8x16_t block = sum[lanes - 1];
    for (std::size_t i = 0; i + 1 < lanes; ++i)
        block = fold(sum[i], onto_last[i], block);
    return block;
}

// Blocks side by side: four, so that each lane's products overlap the XORs
// of the others, and the lanes, the multipliers and the blocks being
// loaded and multiplied stay in AArch32's sixteen vector registers (from
// five lanes on, GCC 12 stores lanes to the stack on every pass).
constexpr std::size_t lanes = 4, stride = 16 * lanes;

// Folds every whole 16-byte block, the register `state` XORed into the
// first. Needs at least 16 bytes; leaves `data` and `length` at the bytes
// after the last whole block and returns the folded block, congruent to the
// message so far.
template <typename Order>
uint8x16_t fold_blocks(std::uint32_t state, const unsigned char *&data, std::size_t &length)
{
    uint8x16_t block;
    if (length >= stride)
        block = fold_lanes<Order, lanes>(state, data, length);
    else {
        block = veorq_u8(Order::load(data), Order::initial(state));
        data += 16;
        length -= 16;
    }
    constexpr multipliers across_block = Order::fold_by(128);
    for (; length >= 16; data += 16, length -= 16)
        block = fold(block, across_block, Order::load(data));
    return block;
}

// CRC-32: a chain of CRC32W gives a word per two cycles or so, as fast as
// folding one block at a time and with no setup, so the CRC32 instructions
// take the inputs shorter than the lanes, the folded block and the bytes
// after it.

// The register of a folded block: the block as a 16-byte message from a
// zero register.
std::uint32_t crc32_reduce(uint8x16_t block)
{
    const uint32x4_t words = vreinterpretq_u32_u8(block);
    std::uint32_t reg = __crc32w(0, vgetq_lane_u32(words, 0));
    reg = __crc32w(reg, vgetq_lane_u32(words, 1));
    reg = __crc32w(reg, vgetq_lane_u32(words, 2));
    return __crc32w(reg, vgetq_lane_u32(words, 3));
}

// CRC-16, as the 64-bit ARM kernel has it: U mod G for U of degree below
// 64 (see folding.h).
std::uint32_t barrett(std::uint64_t u)
{
    const uint64x2_t product = multiply(u, augmented_crc16c::barrett_quotient);
    const std::uint64_t quotient = vgetq_lane_u64(product, 1);
    const std::uint64_t multiple = vgetq_lane_u64(multiply(quotient, augmented_crc16c::barrett_generator), 0);
    return static_cast<std::uint32_t>((u ^ multiple) & 0xFFFF);
}

// The register that a folded block B stands for, B mod G: the two 32-bit
// quarters of its high half times x^64 and x^96 mod G, XORed onto the low
// half, leave 64 bits.
std::uint32_t crc16c_reduce(uint8x16_t block)
{
    constexpr multipliers by = augmented_crc16c::reduce_high_half;
    const uint64x2_t halves = vreinterpretq_u64_u8(block);
    const std::uint64_t high = vgetq_lane_u64(halves, 1);
    const uint64x2_t low = multiply(high & 0xFFFFFFFF, by.low), top = multiply(high >> 32, by.high);
    return barrett(vgetq_lane_u64(veorq_u64(veorq_u64(halves, low), top), 0));
}

// The folded block followed by the last `tail` bytes (1 to 15) of an input
// that had at least 16, ending at `end`. Block times x^(8 tail) plus the tail
// spans more than 128 bits: the block's bytes move up by `tail` lanes, the
// tail fills the lanes freed below them (from one load of the input's last
// 16 bytes), and the block's top `tail` bytes, pushed out, stand for
// themselves times x^128 and fold onto the rest.
uint8x16_t append_tail(uint8x16_t block, const unsigned char *end, std::size_t tail)
{
    const uint8x16_t shift = vdupq_n_u8(static_cast<std::uint8_t>(tail));
    // Lane i takes lane i - tail; below `tail` the index wraps past 15, and
    // the lookup gives zero for an index past 15.
    const uint8x16_t from = vsubq_u8(lane_numbers, shift);
    const uint8x16_t moved = look_up(block, from);
    const uint8x16_t pushed_out = look_up(block, vaddq_u8(from, vdupq_n_u8(16)));
    const uint8x16_t with_tail = vbslq_u8(vcltq_u8(lane_numbers, shift), augmented_crc16c::load(end - 16), moved);
    constexpr multipliers across_block = augmented_crc16c::fold_by(128);
    return fold(pushed_out, across_block, with_tail);
}

// Fewer bytes than a block: the register after the message M of n bytes is
// (R * x^(8n) + M) mod G, R times x^(8n) mod G being below x^32. M, the
// bytes at the top of a vector reversed, lies in its low n bytes.
std::uint32_t crc16c_short(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    if (length == 0)
        return reg;
    const uint8x16_t message = reverse_bytes(load_top_lanes(data, length));
    const uint64x2_t block = veorq_u64(vreinterpretq_u64_u8(message), multiply(reg, augmented_crc16c::ahead[length]));
    return length <= 8 ? barrett(vgetq_lane_u64(block, 0)) : crc16c_reduce(vreinterpretq_u8_u64(block));
}

} // namespace

std::uint32_t arm32::crc32_pmull(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    if (length >= stride)
        reg = crc32_reduce(fold_blocks<reflected_crc32>(reg, data, length));
    return crc32_words(reg, data, length);
}

std::uint32_t arm32::crc16c_pmull(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    if (length < 16)
        return crc16c_short(reg, data, length);
    uint8x16_t block = fold_blocks<augmented_crc16c>(reg, data, length);
    if (length > 0)
        block = append_tail(block, data + length, length);
    return crc16c_reduce(block);
}
