// The CRC families folded with the carry-less multiplication of Zbc (and
// Zbb's byte reversal): any CRC of either bit order, its constants from its
// model.
#include "fold_driver.h"
#include "riscv64/cpu.h"
#include "riscv64/family_orders.h"

namespace tarvo::engines {

// Four blocks side by side, 16 products in flight, cover the multiplier's
// latency.
std::uint64_t riscv64::crc_reflected_zbc(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                         std::size_t length)
{
    return fold_family<reflected_zbc, tier<4>>(reflected_zbc{{{constants}}}, reg, data, length) ^ constants.output_xor;
}

std::uint64_t riscv64::crc_normal_zbc(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                      std::size_t length)
{
    return fold_family<normal_zbc, tier<4>>(normal_zbc{{{constants}}}, reg, data, length) ^ constants.output_xor;
}

} // namespace tarvo::engines
