// The CRC families folded with VGFM: any CRC of either bit order, its
// constants from its model; eight blocks side by side from 128 bytes, four
// from 64.
#include "fold_driver.h"
#include "s390x/cpu.h"
#include "s390x/family_orders.h"

namespace tarvo::engines {

std::uint64_t s390x::crc_reflected_vgfm(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                       std::size_t length)
{
    return fold_family<reflected_family, tier<8>, tier<4>>(reflected_family{{constants}}, reg, data, length) ^
           constants.output_xor;
}

std::uint64_t s390x::crc_normal_vgfm(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                    std::size_t length)
{
    return fold_family<normal_family, tier<8>, tier<4>>(normal_family{{constants}}, reg, data, length) ^
           constants.output_xor;
}

} // namespace tarvo::engines
