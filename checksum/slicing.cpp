// The slicing tables of the portable kernels (slicing.h), one copy for the
// program; at[0] is each CRC's classic byte table, whose telling entries
// show the polynomial and its bit order.
#include "slicing.h"

namespace tarvo::engines {

constexpr slicing::tables<folding::crc32> slicing::crc32 = folding::make_slices<folding::crc32, group_bytes>();
static_assert(slicing::crc32.at[0][1] == 0x77073096 && slicing::crc32.at[0][128] == 0xEDB88320 &&
              slicing::crc32.at[0][255] == 0x2D02EF8D);

constexpr slicing::tables<folding::crc16_spi_fujitsu> slicing::crc16_spi_fujitsu =
    folding::make_slices<folding::crc16_spi_fujitsu, group_bytes>();
static_assert(slicing::crc16_spi_fujitsu.at[0][1] == 0x1021 && slicing::crc16_spi_fujitsu.at[0][128] == 0x9188 &&
              slicing::crc16_spi_fujitsu.at[0][255] == 0x1EF0);

} // namespace tarvo::engines
