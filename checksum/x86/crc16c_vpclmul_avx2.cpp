// CRC-16 folded 256 bits at a time with VPCLMULQDQ; built with -mavx2
// -mvpclmulqdq, for CPUs that have them without AVX-512.
#include "clmul_fold.h"
#include "kernel_lists.h"

std::uint32_t x86::crc16c_vpclmul_avx2(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    // Eight registers, 256 bytes, side by side; shorter inputs go to the
    // 128-bit kernel, which every CPU with VPCLMULQDQ can run.
    return fold<augmented_crc16c, ymm, 8>(reg, data, length, x86::crc16c_pclmul);
}
