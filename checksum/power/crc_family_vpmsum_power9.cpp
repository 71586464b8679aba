// The CRC families folded with VPMSUMD on POWER9 and later (Power ISA 3.0),
// the same folding as crc_family_vpmsum.cpp: here a block loads with one
// instruction in either order (LXV as it lies, LXVB16X reversed), where
// POWER8 needs a permutation after each load, so both orders fold sixteen
// blocks side by side.
#include "fold_driver.h"
#include "power/cpu.h"
#include "power/family_orders.h"

namespace tarvo::engines {

std::uint64_t power::crc_reflected_vpmsum_power9(const crc_fold_constants &constants, std::uint64_t reg,
                                                const unsigned char *data, std::size_t length)
{
    return fold_family<reflected_family, tier<16>, tier<8>>(reflected_family{{constants}}, reg, data, length) ^
           constants.output_xor;
}

std::uint64_t power::crc_normal_vpmsum_power9(const crc_fold_constants &constants, std::uint64_t reg,
                                             const unsigned char *data, std::size_t length)
{
    return fold_family<normal_family, tier<16>, tier<8>>(normal_family{{constants}}, reg, data, length) ^
           constants.output_xor;
}

} // namespace tarvo::engines
