// The CRC families folded with VMULL.P64: any CRC of either bit order, its
// constants from its model, in the orders of the 64-bit ARM folder
// (arm64/family_orders.h) over this folder's vectors.
#include "arm32/cpu.h"
#include "arm32/vectors.h"
#include "arm64/family_orders.h"
#include "fold_driver.h"

namespace tarvo::engines {

namespace {

// Four blocks side by side: all stay in AArch32's sixteen vector
// registers.
template <template <class> class Family>
std::uint64_t family_fold(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                          std::size_t length)
{
    return fold_family<Family<vector128>, tier<4>>({{constants}}, reg, data, length);
}

} // namespace

std::uint64_t arm32::crc_reflected_pmull(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                         std::size_t length)
{
    return family_fold<reflected_family_over>(constants, reg, data, length) ^ constants.output_xor;
}

std::uint64_t arm32::crc_normal_pmull(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                      std::size_t length)
{
    return family_fold<normal_family_over>(constants, reg, data, length) ^ constants.output_xor;
}

} // namespace tarvo::engines
