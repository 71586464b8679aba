#pragma once
// The three engines as the engine tests, the kernel tests and the fuzz
// targets see them: each public function beside the plain form it must
// equal, and each engine's kernels beside the plain form in their state.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>

#include "adler32.h"
#include "crc16c.h"
#include "crc32.h"
#include "kernels.h"
#include "reference.h"

namespace engine_table {

using namespace tarvo::engines;

struct engine {
    const char *name;
    // The public function, its plain form, the initial value, and the bits
    // a running value may hold (any value within them is accepted, by the
    // public function and by the kernels alike).
    std::uint32_t (*update)(const unsigned char *, std::int32_t, std::uint32_t);
    std::uint32_t (*oracle)(const unsigned char *, std::size_t, std::uint32_t);
    std::uint32_t initial;
    std::uint32_t value_mask;
    // The kernels and the choice among them, and the plain form in the
    // kernels' state (kernels.h).
    const engine_kernels *kernels;
    std::uint32_t (*kernel_oracle)(const unsigned char *, std::size_t, std::uint32_t);
};

// The CRC-32 kernels hold the register, the complement of the value.
inline std::uint32_t crc32_register(const unsigned char *data, std::size_t length, std::uint32_t reg)
{
    return ~reference::crc32(data, length, ~reg);
}

// update_crc16c keeps the augmented register of CRC-16/SPI-FUJITSU; its
// kernels run the common (direct) register, the finished value.
inline const engine engines[] = {
    {"crc32", update_crc32, reference::crc32, 0, 0xFFFFFFFF, &crc32_kernels::choice, crc32_register},
    {"adler32", update_adler32, reference::adler32, 1, 0xFFFFFFFF, &adler32_kernels::choice, reference::adler32},
    {"crc16_spi_fujitsu", update_crc16c, reference::crc16_register, 0xFFFF, 0xFFFF, &crc16_spi_fujitsu_kernels::choice,
     reference::crc16_direct},
};

inline void PrintTo(const engine &e, std::ostream *os) { *os << e.name; }

} // namespace engine_table
