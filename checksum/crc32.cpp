#include "crc32.h"

#include "kernels.h"

std::uint32_t update_crc32(const unsigned char *data, std::int32_t length, std::uint32_t crc)
{
    if (length <= 0)
        return crc;
    // The register is kept inverted between calls, so chained calls undo the
    // previous call's final inversion here.
    return ~tarvo::engines::crc32_kernels::run(~crc, data, static_cast<std::size_t>(length));
}
