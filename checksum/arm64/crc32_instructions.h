#pragma once
// CRC-32 and CRC-32C with the ARMv8 CRC32 instructions, for the units of
// both ARM folders built with the CRC extension (in 32-bit code each
// CRC32X of __crc32d is two CRC32W, each CRC32CX two CRC32CW); internal
// linkage, so that each unit keeps its own copy.

#include <arm_acle.h>

#include <cstddef>
#include <cstdint>

#include "crc32_chains.h"
#include "folding.h"

namespace tarvo::engines {

namespace {

// The instructions of each CRC, with its polynomial (folding.h): CRC32B/H/W/X
// divide by exactly the CRC-32/ISO-HDLC polynomial, CRC32CB/CH/CW/CX by the
// CRC-32/ISCSI one, both reflected, and neither inverts. The code below is
// the same for both, over these (../crc32_chains.h).
struct crc32_steps {
    using crc = folding::crc32;
    static std::uint32_t eight(std::uint32_t reg, std::uint64_t bytes) { return __crc32d(reg, bytes); }
    static std::uint32_t four(std::uint32_t reg, std::uint32_t bytes) { return __crc32w(reg, bytes); }
    static std::uint32_t two(std::uint32_t reg, std::uint16_t bytes) { return __crc32h(reg, bytes); }
    static std::uint32_t one(std::uint32_t reg, std::uint8_t byte) { return __crc32b(reg, byte); }
};

struct crc32c_steps {
    using crc = folding::crc32c;
    static std::uint32_t eight(std::uint32_t reg, std::uint64_t bytes) { return __crc32cd(reg, bytes); }
    static std::uint32_t four(std::uint32_t reg, std::uint32_t bytes) { return __crc32cw(reg, bytes); }
    static std::uint32_t two(std::uint32_t reg, std::uint16_t bytes) { return __crc32ch(reg, bytes); }
    static std::uint32_t one(std::uint32_t reg, std::uint8_t byte) { return __crc32cb(reg, byte); }
};

} // namespace

} // namespace tarvo::engines
