// CRC-16 folded 128 bits at a time with PCLMULQDQ; built with -mpclmul -msse4.1.
#include "clmul_fold.h"
#include "kernel_lists.h"

std::uint32_t x86::crc16c_pclmul(std::uint32_t direct, const unsigned char *data, std::size_t length)
{
    // Eight blocks side by side cover the latency of the multiplier.
    return fold<direct_crc16, xmm, 8>(direct, data, length, crc16c_kernels::portable);
}
