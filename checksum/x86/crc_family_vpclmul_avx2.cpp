// The CRC families folded 256 bits at a time with VPCLMULQDQ under AVX2: any CRC of
// either bit order, its constants from its model.
#include "x86/cpu.h"
#include "x86/family_fold.h"

namespace tarvo::engines {

// Eight vectors side by side cover the latency of the multiplier; fewer
// for inputs too short for eight, one vector at a time below those.
std::uint64_t x86::crc_reflected_vpclmul_avx2(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                       std::size_t length)
{
    return family_fold<reflected_family, ymm, 8, 4, 1>(constants, reg, data, length);
}

std::uint64_t x86::crc_normal_vpclmul_avx2(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                    std::size_t length)
{
    return family_fold<normal_family, ymm, 8, 4, 1>(constants, reg, data, length);
}

} // namespace tarvo::engines
