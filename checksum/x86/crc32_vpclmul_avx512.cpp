// CRC-32 folded 512 bits at a time with VPCLMULQDQ; built with AVX-512
// (F, BW, VL) and -mvpclmulqdq.
#include "clmul_fold.h"
#include "kernel_lists.h"

std::uint32_t x86::crc32_vpclmul_avx512(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    // Eight registers, 512 bytes, side by side; shorter inputs go to the
    // 128-bit kernel, which every CPU with VPCLMULQDQ can run.
    return fold<reflected_crc32, zmm, 8>(reg, data, length, x86::crc32_pclmul);
}
