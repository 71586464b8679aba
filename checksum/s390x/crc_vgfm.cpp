// Both CRCs folded with VGFM; built with -march=z13 -mzvector.
#include "kernel_lists.h"
#include "vgfm_fold.h"

std::uint32_t s390x::crc32_vgfm(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return fold_crc<reflected_crc32>(reg, data, length);
}

std::uint32_t s390x::crc16c_vgfm(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return fold_crc<augmented_crc16c>(reg, data, length);
}
