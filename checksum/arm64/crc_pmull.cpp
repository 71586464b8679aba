// Both CRCs folded with PMULL, CRC-32 with the CRC32 instructions beside
// it.
#include "arm64/cpu.h"
#include "arm64/crc_fold.h"

namespace tarvo::engines {

std::uint32_t arm64::crc32_pmull(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return crc32_fold(reg, data, length);
}

std::uint32_t arm64::crc16c_pmull(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return crc16c_fold(reg, data, length);
}

} // namespace tarvo::engines
