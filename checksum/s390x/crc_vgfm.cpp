// Both CRCs folded with VGFM: eight blocks side by side from 128 bytes, four
// from 64.
#include "block_fold.h"
#include "s390x/cpu.h"
#include "s390x/crc_orders.h"

namespace tarvo::engines {

std::uint32_t s390x::crc32_vgfm(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return fold<reflected_crc32, tier<8>, tier<4>>(reg, data, length);
}

std::uint32_t s390x::crc16c_vgfm(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return fold<augmented_crc16c, tier<8>, tier<4>>(reg, data, length);
}

} // namespace tarvo::engines
