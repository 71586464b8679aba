// Both CRCs folded 256 bits at a time with VPCLMULQDQ, for CPUs that have
// it and AVX2 without AVX-512.
#include "x86/clmul_fold.h"
#include "x86/cpu.h"

namespace tarvo::engines {

// Eight registers side by side from 256 bytes on, four from 128; below
// that the setup of the wide registers would not pay, and the 128-bit blocks
// are folded three at a time.
std::uint32_t x86::crc32_vpclmul_avx2(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return fold<reflected_crc32, tier<ymm, 8>, tier<ymm, 4>>(reg, data, length);
}

std::uint32_t x86::crc16c_vpclmul_avx2(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return fold<augmented_crc16c, tier<ymm, 8>, tier<ymm, 4>>(reg, data, length);
}

} // namespace tarvo::engines
