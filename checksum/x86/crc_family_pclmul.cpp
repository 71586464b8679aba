// The CRC families folded 128 bits at a time with PCLMULQDQ: any CRC of
// either bit order, its constants from its model.
#include "x86/cpu.h"
#include "x86/family_kernels.h"

namespace tarvo::engines {

std::uint64_t x86::crc_reflected_pclmul(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                       std::size_t length)
{
    return family_fold<reflected_family, xmm>(constants, reg, data, length) ^ constants.output_xor;
}

std::uint64_t x86::crc_normal_pclmul(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                    std::size_t length)
{
    return family_fold<normal_family, xmm>(constants, reg, data, length) ^ constants.output_xor;
}

} // namespace tarvo::engines
