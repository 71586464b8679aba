// CRC-32 and CRC-32C with their CRC32 instructions beside PMULL and EOR3
// folding (crc32_beside_folding.h).
#include "arm64/cpu.h"
#include "arm64/crc32_beside_folding.h"

namespace tarvo::engines {

std::uint64_t arm64::crc32_pmull_eor3(const crc_fold_constants &constants, std::uint64_t reg,
                                      const unsigned char *data, std::size_t length)
{
    return crc32_beside_folding<crc32_steps>(constants, reg, data, length) ^ constants.output_xor;
}

std::uint64_t arm64::crc32c_pmull_eor3(const crc_fold_constants &constants, std::uint64_t reg,
                                       const unsigned char *data, std::size_t length)
{
    return crc32_beside_folding<crc32c_steps>(constants, reg, data, length) ^ constants.output_xor;
}

} // namespace tarvo::engines
