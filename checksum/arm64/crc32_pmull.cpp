// CRC-32 folded with PMULL; built with -march=armv8-a+crc+crypto.
#include "kernel_lists.h"
#include "crc32_fold.h"

std::uint32_t arm64::crc32_pmull(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return crc32_fold(reg, data, length);
}
