// Both CRCs folded 512 bits at a time with VPCLMULQDQ under AVX-512.
#include "x86/clmul_fold.h"
#include "x86/cpu.h"

namespace tarvo::engines {

// Eight registers side by side from 512 bytes on, four from 256, two from
// 128, and one from 64: a single register's four blocks fold onto the last
// in two multiplications, where one block at a time takes six. Below 64
// bytes the 128-bit blocks are folded three at a time.
std::uint32_t x86::crc32_vpclmul_avx512(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return fold<reflected_crc32, tier<zmm, 8>, tier<zmm, 4>, tier<zmm, 2>, tier<zmm, 1>>(reg, data, length);
}

std::uint32_t x86::crc16c_vpclmul_avx512(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return fold<augmented_crc16c, tier<zmm, 8>, tier<zmm, 4>, tier<zmm, 2>, tier<zmm, 1>>(reg, data, length);
}

} // namespace tarvo::engines
