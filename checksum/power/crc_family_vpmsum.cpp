// The CRC families folded with VPMSUMD on POWER8: any CRC of either bit
// order, its constants from its model.
#include "fold_driver.h"
#include "power/cpu.h"
#include "power/family_orders.h"

namespace tarvo::engines {

// Sixteen blocks side by side cover the latency of the multiply-sum and
// the XOR after it better than eight. The normal order reverses its blocks
// with a permutation, whose control takes a register too: eight, where
// sixteen would spill.
std::uint64_t power::crc_reflected_vpmsum(const crc_fold_constants &constants, std::uint64_t reg,
                                         const unsigned char *data, std::size_t length)
{
    return fold_family<reflected_family, tier<16>, tier<8>>(reflected_family{{constants}}, reg, data, length) ^
           constants.output_xor;
}

std::uint64_t power::crc_normal_vpmsum(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                      std::size_t length)
{
    return fold_family<normal_family, tier<8>>(normal_family{{constants}}, reg, data, length) ^ constants.output_xor;
}

} // namespace tarvo::engines
