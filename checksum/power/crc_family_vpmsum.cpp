// The CRC families folded with VPMSUMD: any CRC of either bit order, its
// constants from its model.
#include "power/cpu.h"
#include "power/family_fold.h"

namespace tarvo::engines {

std::uint64_t power::crc_reflected_vpmsum(const crc_fold_constants &constants, std::uint64_t reg,
                                          const unsigned char *data, std::size_t length)
{
    return family_block_fold<reflected_family>(constants, reg, data, length);
}

std::uint64_t power::crc_normal_vpmsum(const crc_fold_constants &constants, std::uint64_t reg,
                                       const unsigned char *data, std::size_t length)
{
    return family_block_fold<normal_family>(constants, reg, data, length);
}

} // namespace tarvo::engines
