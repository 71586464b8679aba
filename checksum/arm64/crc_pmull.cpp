// Both CRCs folded with PMULL, CRC-32 with the CRC32 instructions beside
// it; built with -march=armv8-a+crc+crypto.
#include "crc16c_fold.h"
#include "crc32_fold.h"
#include "kernel_lists.h"

std::uint32_t arm64::crc32_pmull(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return crc32_fold(reg, data, length);
}

std::uint32_t arm64::crc16c_pmull(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return crc16c_fold(reg, data, length);
}
