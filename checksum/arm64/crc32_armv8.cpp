// CRC-32 and CRC-32C with their CRC32 instructions alone, for processors
// that have them but not PMULL (crc32_instructions.h).
#include "arm64/cpu.h"
#include "arm64/crc32_instructions.h"

namespace tarvo::engines {

// The reflected family's register of a CRC of 32 bits is the 32-bit
// register itself.
std::uint64_t arm64::crc32_armv8(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                std::size_t length)
{
    return crc32_joined_chains<crc32_steps>(static_cast<std::uint32_t>(reg), data, length) ^ constants.output_xor;
}

std::uint64_t arm64::crc32c_armv8(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                 std::size_t length)
{
    return crc32_joined_chains<crc32c_steps>(static_cast<std::uint32_t>(reg), data, length) ^ constants.output_xor;
}

} // namespace tarvo::engines
