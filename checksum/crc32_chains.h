#pragma once
// A CRC of 32 bits, reflected, with a processor's instructions that divide
// by its polynomial (ARMv8's CRC32 and CRC32C, x86's SSE4.2 CRC32 for
// CRC-32C), over `Steps`, which gives them:
//   crc                    the CRC (folding.h), for the tables;
//   eight(reg, bytes), four(reg, bytes), two(reg, bytes), one(reg, byte)
//                          the register after 8, 4, 2 or 1 bytes, given as a
//                          little-endian word; none inverts.
// Included by the units built with those instructions; internal linkage, so
// that each keeps its own copy.

#include <cstddef>
#include <cstdint>

#include "folding.h"
#include "little_endian.h"

namespace tarvo::engines {

namespace {

// Eight bytes per step, and at most one step of four, two and one bytes
// for the last seven.
template <class Steps>
std::uint32_t crc32_chain(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    for (; length >= 8; data += 8, length -= 8)
        reg = Steps::eight(reg, load_little_endian<std::uint64_t>(data));
    if (length & 4)
        reg = Steps::four(reg, load_little_endian<std::uint32_t>(data));
    if (length & 2)
        reg = Steps::two(reg, load_little_endian<std::uint16_t>(data + (length & 4)));
    if (length & 1)
        reg = Steps::one(reg, data[length & 6]);
    return reg;
}

// A step of eight bytes takes about three times as long to give its result as the
// processor takes to start the next, so longer inputs run three chains side
// by side over three parts of `part` bytes each (a multiple of 8), the first
// from `reg`, the others from a zero register. The caller moves the first
// register ahead over the second and third parts, the second over the third,
// and adds the three.
struct three_registers {
    std::uint32_t first, second, third;
};

// The three chains over `bytes` more bytes (a multiple of 8) of each part,
// from `at`, `at + part` and `at + 2 part` on.
template <class Steps>
void advance_chains(three_registers &r, const unsigned char *at, std::size_t part, std::size_t bytes)
{
    for (const unsigned char *end = at + bytes; at != end; at += 8) {
        r.first = Steps::eight(r.first, load_little_endian<std::uint64_t>(at));
        r.second = Steps::eight(r.second, load_little_endian<std::uint64_t>(at + part));
        r.third = Steps::eight(r.third, load_little_endian<std::uint64_t>(at + 2 * part));
    }
}

// Moving a register ahead over n zero bytes: the XOR of one table entry for
// each of its bytes (folding.h).
template <class Steps>
using zero_bytes_table = folding::zero_bytes_table<typename Steps::crc>;

template <class Steps>
std::uint32_t move_ahead(const zero_bytes_table<Steps> &tables, std::uint32_t reg)
{
    return (tables.at[0][reg & 0xFF] ^ tables.at[1][(reg >> 8) & 0xFF]) ^
           (tables.at[2][(reg >> 16) & 0xFF] ^ tables.at[3][reg >> 24]);
}

// Rounds of three chains over three parts of `part` bytes, while that many
// remain, each joined to the register by tables.
template <class Steps, std::size_t part>
std::uint32_t crc32_rounds(std::uint32_t reg, const unsigned char *&data, std::size_t &length)
{
    using crc = typename Steps::crc;
    static constexpr zero_bytes_table<Steps> ahead_one_part = folding::make_zero_bytes_table<crc>(part),
                                             ahead_two_parts = folding::make_zero_bytes_table<crc>(2 * part);
    for (; length >= 3 * part; data += 3 * part, length -= 3 * part) {
        three_registers r{reg, 0, 0};
        advance_chains<Steps>(r, data, part, part);
        reg = move_ahead<Steps>(ahead_two_parts, r.first) ^ move_ahead<Steps>(ahead_one_part, r.second) ^ r.third;
    }
    return reg;
}

// The instructions alone, where there is no carry-less multiplication:
// rounds over parts of 512 bytes, then of 64 for the rest, so that at most
// 191 bytes are left to one chain.
template <class Steps>
std::uint32_t crc32_joined_chains(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    reg = crc32_rounds<Steps, 512>(reg, data, length);
    reg = crc32_rounds<Steps, 64>(reg, data, length);
    return crc32_chain<Steps>(reg, data, length);
}

} // namespace

} // namespace tarvo::engines
