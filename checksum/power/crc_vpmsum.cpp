// Both CRCs folded with VPMSUMD; built with -mcpu=power8 -mcrypto.
#include "kernel_lists.h"
#include "vpmsum_fold.h"

std::uint32_t power::crc32_vpmsum(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return fold_crc<reflected_crc32>(reg, data, length);
}

std::uint32_t power::crc16c_vpmsum(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return fold_crc<augmented_crc16c>(reg, data, length);
}
