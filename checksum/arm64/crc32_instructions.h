#pragma once
// CRC-32 with the ARMv8 CRC32 instructions, for the units built with the CRC
// extension; internal linkage, so that each unit keeps its own copy.

#include <arm_acle.h>

#include <cstddef>
#include <cstdint>

#include "little_endian.h"

namespace {

// The CRC32 instructions divide by exactly the CRC-32/ISO-HDLC polynomial,
// reflected, and do not invert: eight bytes per CRC32X, and at most one
// CRC32W, CRC32H and CRC32B for the last seven.
std::uint32_t crc32_chain(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    for (; length >= 8; data += 8, length -= 8)
        reg = __crc32d(reg, load_little_endian<std::uint64_t>(data));
    if (length & 4)
        reg = __crc32w(reg, load_little_endian<std::uint32_t>(data));
    if (length & 2)
        reg = __crc32h(reg, load_little_endian<std::uint16_t>(data + (length & 4)));
    if (length & 1)
        reg = __crc32b(reg, data[length & 6]);
    return reg;
}

// A CRC32X takes about three times as long to give its result as the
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
void advance_chains(three_registers &r, const unsigned char *at, std::size_t part, std::size_t bytes)
{
    for (const unsigned char *end = at + bytes; at != end; at += 8) {
        r.first = __crc32d(r.first, load_little_endian<std::uint64_t>(at));
        r.second = __crc32d(r.second, load_little_endian<std::uint64_t>(at + part));
        r.third = __crc32d(r.third, load_little_endian<std::uint64_t>(at + 2 * part));
    }
}

three_registers crc32_three_chains(std::uint32_t reg, const unsigned char *data, std::size_t part)
{
    three_registers r{reg, 0, 0};
    advance_chains(r, data, part, part);
    return r;
}

} // namespace
