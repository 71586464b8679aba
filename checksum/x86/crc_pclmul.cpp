// Both CRCs folded 128 bits at a time with PCLMULQDQ.
#include "x86/clmul_fold.h"
#include "x86/cpu.h"

namespace tarvo::engines {

// Eight blocks side by side cover the latency of the multiplier; below 128
// bytes the blocks are folded three at a time.
std::uint32_t x86::crc32_pclmul(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return fold<reflected_crc32, tier<xmm, 8>>(reg, data, length);
}

std::uint32_t x86::crc16c_pclmul(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return fold<augmented_crc16c, tier<xmm, 8>>(reg, data, length);
}

} // namespace tarvo::engines
