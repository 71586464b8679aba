// The CRC families folded with the carry-less multiplication of Zbc (and
// Zbb's byte reversal): any CRC of either bit order, its constants from its
// model.
#include "riscv64/cpu.h"
#include "riscv64/zbc_fold.h"

namespace tarvo::engines {

// Four blocks side by side, 16 products in flight, cover the multiplier's
// latency.
std::uint64_t riscv64::crc_reflected_zbc(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                         std::size_t length)
{
    return zbc_fold<reflected_zbc, 4>(constants, reg, data, length);
}

std::uint64_t riscv64::crc_normal_zbc(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                      std::size_t length)
{
    return zbc_fold<normal_zbc, 4>(constants, reg, data, length);
}

} // namespace tarvo::engines
