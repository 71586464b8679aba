// CRC-16 folded with PMULL; built with -march=armv8-a+crypto.
#include "kernel_lists.h"
#include "crc16c_fold.h"

std::uint32_t arm64::crc16c_pmull(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return crc16c_fold(reg, data, length);
}
