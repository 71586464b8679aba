// The CRC families folded 256 bits at a time with VPCLMULQDQ under AVX2: any CRC of
// either bit order, its constants from its model.
#include "x86/cpu.h"
#include "x86/family_kernels.h"

namespace tarvo::engines {

std::uint64_t x86::crc_reflected_vpclmul_avx2(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                       std::size_t length)
{
    return family_fold<reflected_family, ymm>(constants, reg, data, length) ^ constants.output_xor;
}

std::uint64_t x86::crc_normal_vpclmul_avx2(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                    std::size_t length)
{
    return family_fold<normal_family, ymm>(constants, reg, data, length) ^ constants.output_xor;
}

} // namespace tarvo::engines
