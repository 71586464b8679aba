#pragma once
// A whole folding kernel of either CRC family (../crc_family.h) over x86
// vectors of any width, through the fold driver (../fold_driver.h): eight
// vectors side by side cover the latency of the multiplier, from four
// strides on (they pay where their loop runs several times); four below
// those, reaching the end sooner with less to narrow; then fewer.
// Internal linkage, as vectors.h.

#include <cstddef>
#include <cstdint>

#include "fold_driver.h"
#include "x86/family_orders.h"

namespace tarvo::engines {

namespace {

template <template <class> class Family, class Vectors>
[[gnu::always_inline]] inline std::uint64_t family_fold(const crc_fold_constants &constants, std::uint64_t reg,
                                                        const unsigned char *data, std::size_t length)
{
    const Family<Vectors> order{{constants}};
    if constexpr (Vectors::bytes == 16)
        return fold_family<Family<Vectors>, tier<8, 4>, tier<4>>(order, reg, data, length);
    else if constexpr (Vectors::bytes == 32)
        return fold_family<Family<Vectors>, tier<8, 4>, tier<4>, tier<1>>(order, reg, data, length);
    else
        return fold_family<Family<Vectors>, tier<8, 4>, tier<4>, tier<2>, tier<1>>(order, reg, data, length);
}

} // namespace

} // namespace tarvo::engines
