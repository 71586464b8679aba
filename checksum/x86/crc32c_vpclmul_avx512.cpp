// CRC-32C with SSE4.2's CRC32 instruction for short inputs, and the
// reflected family's folding, 512 bits at a time with
// VPCLMULQDQ under AVX-512, for the rest.
#include "x86/cpu.h"
#include "x86/crc32c_instructions.h"
#include "x86/family_kernels.h"

namespace tarvo::engines {

std::uint64_t x86::crc32c_vpclmul_avx512(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                         std::size_t length)
{
    // The reflected family's register of CRC-32C is its 32-bit register.
    if (length < crc32c_chain_below)
        return crc32_chain<crc32c_steps>(static_cast<std::uint32_t>(reg), data, length);
    return family_fold<reflected_family, zmm>(constants, reg, data, length);
}

} // namespace tarvo::engines
