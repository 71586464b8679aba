#pragma once
// The kernels of the crc_family_pmull units: either CRC family
// (../crc_family.h) through the fold driver (../fold_driver.h), eight blocks
// side by side from 128 bytes, four from 64.
// Internal linkage, as vectors.h.

#include <cstddef>
#include <cstdint>

#include "arm64/family_orders.h"
#include "arm64/vectors.h"
#include "fold_driver.h"

namespace tarvo::engines {

namespace {

template <template <class> class Family>
std::uint64_t family_fold(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                          std::size_t length)
{
    return fold_family<Family<vector128>, tier<8>, tier<4>>({{constants}}, reg, data, length);
}

} // namespace

} // namespace tarvo::engines
