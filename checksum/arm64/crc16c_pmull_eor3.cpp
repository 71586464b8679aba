// CRC-16 folded with PMULL and EOR3; built with -march=armv8.2-a+crypto+sha3.
#include "kernel_lists.h"
#include "crc16c_fold.h"

std::uint32_t arm64::crc16c_pmull_eor3(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return crc16c_fold(reg, data, length);
}
