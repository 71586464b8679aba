// CRC-32C with SSE4.2's CRC32 instruction for short inputs, and the
// reflected family's folding, 512 bits at a time with
// VPCLMULQDQ under AVX-512, for the rest.
#include "x86/cpu.h"
#include "x86/crc32c_chunks.h"

namespace tarvo::engines {

std::uint64_t x86::crc32c_vpclmul_avx512(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                         std::size_t length)
{
    return crc32c_chain_or_fold<zmm>(constants, static_cast<std::uint32_t>(reg), data, length) ^ constants.output_xor;
}

} // namespace tarvo::engines
