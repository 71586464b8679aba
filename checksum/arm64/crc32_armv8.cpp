// CRC-32 with the CRC32 instructions alone, for processors that have them
// but not PMULL (crc32_instructions.h).
#include "arm64/cpu.h"
#include "arm64/crc32_instructions.h"

namespace tarvo::engines {

std::uint32_t arm64::crc32_armv8(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return crc32_joined_chains(reg, data, length);
}

} // namespace tarvo::engines
