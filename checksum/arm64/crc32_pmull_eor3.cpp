// CRC-32 folded with PMULL and EOR3; built with -march=armv8.2-a+crc+crypto+sha3.
#include "kernel_lists.h"
#include "crc32_fold.h"

std::uint32_t arm64::crc32_pmull_eor3(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return crc32_fold(reg, data, length);
}
