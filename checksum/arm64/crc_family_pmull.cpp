// The CRC families folded with PMULL: any CRC of either bit order,
// its constants from its model.
#include "arm64/cpu.h"
#include "arm64/family_kernels.h"

namespace tarvo::engines {

std::uint64_t arm64::crc_reflected_pmull(const crc_fold_constants &constants, std::uint64_t reg,
                                        const unsigned char *data, std::size_t length)
{
    return family_fold<reflected_family_over>(constants, reg, data, length) ^ constants.output_xor;
}

std::uint64_t arm64::crc_normal_pmull(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                     std::size_t length)
{
    return family_fold<normal_family_over>(constants, reg, data, length) ^ constants.output_xor;
}

} // namespace tarvo::engines
