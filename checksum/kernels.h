#pragma once
// The kernels behind update_crc32, update_crc16c and update_adler32, for the
// engines themselves, the tests and the benchmarks. Programs call only the
// public functions; `use` exists so that tests and benchmarks can run each
// kernel in turn through the public function.

#include <span>

#include "dispatch.h"

// State: the CRC-32 shift register, the complement of the finished value
// (0xFFFFFFFF for no bytes). Any 32-bit value.
namespace crc32_kernels {
std::span<const kernel> list();
void use(kernel_function *function);
std::uint32_t portable(std::uint32_t reg, const unsigned char *data, std::size_t length);
} // namespace crc32_kernels

// State: the CRC-16 register of the common (direct) form, where each byte is
// XORed into the top of the register: bits 0-15, bits 16-31 zero. From
// 0x1D0F it gives CRC-16/SPI-FUJITSU directly, and it is what
// finalize_crc16c makes of the augmented register.
namespace crc16c_kernels {
std::span<const kernel> list();
void use(kernel_function *function);
std::uint32_t portable(std::uint32_t direct, const unsigned char *data, std::size_t length);
} // namespace crc16c_kernels

// State: an Adler-32 value whose two halves are both below 65521; the result
// is one again.
namespace adler32_kernels {
std::span<const kernel> list();
void use(kernel_function *function);
std::uint32_t portable(std::uint32_t adler, const unsigned char *data, std::size_t length);
} // namespace adler32_kernels
