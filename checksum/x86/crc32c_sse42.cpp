// CRC-32C with SSE4.2's CRC32 instruction alone, for processors that have
// it but no carry-less multiplication: three chains side by side, joined by
// tables (../crc32_chains.h).
#include "x86/cpu.h"
#include "x86/crc32c_instructions.h"

namespace tarvo::engines {

std::uint64_t x86::crc32c_sse42(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                std::size_t length)
{
    return crc32_joined_chains<crc32c_steps>(static_cast<std::uint32_t>(reg), data, length) ^ constants.output_xor;
}

} // namespace tarvo::engines
