// CRC-16 folded 512 bits at a time with VPCLMULQDQ; built with AVX-512
// (F, BW, VL) and -mvpclmulqdq.
#include "clmul_fold.h"
#include "kernel_lists.h"

std::uint32_t x86::crc16c_vpclmul_avx512(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    // Eight registers side by side from 512 bytes on; below that, four
    // 128-bit blocks pay from 64 bytes, and the setup of the wide registers
    // would not.
    return fold<augmented_crc16c, tier<zmm, 8>, tier<zmm, 4>, tier<zmm, 2>, tier<xmm, 4>>(reg, data, length);
}
