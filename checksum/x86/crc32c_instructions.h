#pragma once
// CRC-32C with SSE4.2's CRC32 instruction, which divides by exactly the
// CRC-32/ISCSI polynomial, reflected, and does not invert: the steps of
// ../crc32_chains.h (in 32-bit code a step of eight bytes is two of four).
// For the units built with SSE4.2; internal linkage, as there.

#include <nmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "crc32_chains.h"
#include "folding.h"

namespace tarvo::engines {

namespace {

struct crc32c_steps {
    using crc = folding::crc32c;
    static std::uint32_t eight(std::uint32_t reg, std::uint64_t bytes)
    {
#if defined(__x86_64__)
        // CRC32 of a quadword reads the low half of its 64-bit register and
        // clears the high half, which the compilers do not know of
        // _mm_crc32_u64: they would clear it again after every step, a cycle
        // more in each chain. Written out, the register stays 32 bits.
        std::uint32_t result;
        asm("crc32q %2, %q0" : "=r"(result) : "0"(reg), "rm"(bytes));
        return result;
#else
        return _mm_crc32_u32(_mm_crc32_u32(reg, static_cast<std::uint32_t>(bytes)), static_cast<std::uint32_t>(bytes >> 32));
#endif
    }
    static std::uint32_t four(std::uint32_t reg, std::uint32_t bytes) { return _mm_crc32_u32(reg, bytes); }
    static std::uint32_t two(std::uint32_t reg, std::uint16_t bytes) { return _mm_crc32_u16(reg, bytes); }
    static std::uint32_t one(std::uint32_t reg, std::uint8_t byte) { return _mm_crc32_u8(reg, byte); }
};

// Below this many bytes one chain of CRC32 instructions gives the register
// sooner than the folding, whose reduction alone takes several dependent
// multiplications (on Zen 4, 1.4 to 2 times ISA-L's crc32_iscsi from 31 to
// 127 bytes, where the folding gave 1.0 to 1.5; at 255 bytes the folding is
// ahead again).
inline constexpr std::size_t crc32c_chain_below = 128;

} // namespace

} // namespace tarvo::engines
