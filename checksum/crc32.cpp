#include "crc32.h"
#include "crc32_table.h"

namespace {
constexpr auto crc_table = crc32_definition::make_table();
}

std::uint32_t update_crc32(const unsigned char *data, std::int32_t length, std::uint32_t crc)
{
    if (length <= 0)
        return crc;
    // The register is kept inverted between calls, so chained calls undo the
    // previous call's final inversion here.
    std::uint32_t reg = ~crc;
    for (std::int32_t i = 0; i < length; ++i)
        reg = crc_table[(reg ^ data[i]) & 0xFF] ^ (reg >> 8);
    return ~reg;
}
