// The CRC families folded with VGFM: any CRC of either bit order, its
// constants from its model.
#include "s390x/cpu.h"
#include "s390x/family_fold.h"

namespace tarvo::engines {

std::uint64_t s390x::crc_reflected_vgfm(const crc_fold_constants &constants, std::uint64_t reg,
                                        const unsigned char *data, std::size_t length)
{
    return family_block_fold<reflected_family>(constants, reg, data, length);
}

std::uint64_t s390x::crc_normal_vgfm(const crc_fold_constants &constants, std::uint64_t reg,
                                     const unsigned char *data, std::size_t length)
{
    return family_block_fold<normal_family>(constants, reg, data, length);
}

} // namespace tarvo::engines
