#pragma once
#include <cstdint>

#include "slicing.h"

// A 16-bit CRC over the CCITT polynomial 0x1021 (x^16 + x^12 + x^5 + 1),
// message bits most significant first, in the augmented form: each message
// bit enters the register at bit 0, and the last 16 bits are divided through
// only by finalize_crc16c. From the register preset crc16_spi_fujitsu_preset
// the finished value is CRC-16/SPI-FUJITSU (alias CRC-16/AUG-CCITT): width
// 16, poly 0x1021, init 0x1D0F, refin and refout false, xorout 0, check
// 0xE5CC.
namespace tarvo::engines {

constexpr std::uint32_t crc16_spi_fujitsu_preset = 0xFFFF;

// reg * x^16 mod G, a byte of reg at a time: the byte n followed by one more
// byte, or by none. The first bit step would drop bits 16-31, should a
// caller leave any there; so does the mask. This is also the register of
// the common (direct) form that the augmented register stands for. Static,
// so that no unit built for another instruction set can lend its copy to
// the others.
static inline std::uint32_t crc16_spi_fujitsu_finished(std::uint32_t reg)
{
    reg &= 0xFFFF;
    return slicing::crc16_spi_fujitsu.at[1][reg >> 8] ^ slicing::crc16_spi_fujitsu.at[0][reg & 0xFF];
}

} // namespace tarvo::engines

// update_crc16c folds `length` bytes at `data` into the register `reg`
// (bits 0-15; bits 16-31 must be zero) and returns the new register, again
// with bits 16-31 zero. Calls chain over consecutive pieces of an input; a
// `length` of zero or less reads nothing and returns `reg` unchanged.
std::uint32_t update_crc16c(const unsigned char *data, std::int32_t length, std::uint32_t reg);

// Shifts 16 zero bits through the register (two zero bytes appended to the
// message) and returns the finished CRC-16, from 0 to 0xFFFF. Apply it once,
// after the last piece. Inline, so that a short input costs no second call.
static inline std::uint32_t finalize_crc16c(std::uint32_t reg)
{
    return tarvo::engines::crc16_spi_fujitsu_finished(reg);
}
