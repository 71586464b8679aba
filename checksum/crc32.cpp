#include "crc32.h"

#include "kernels.h"
#include "slicing.h"
#include "this_cpu.h"

std::uint32_t crc32_kernels::portable(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return slicing::slice<slicing::crc32_group, slicing::crc32_bytes>(reg, data, length);
}

// Under four bytes, a lookup for each beats the call to a kernel.
std::uint32_t crc32_kernels::run(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    if (length < 4)
        return slicing::crc32_bytes(reg, data, length);
    return chosen_kernel<architecture::crc32>::run(reg, data, length);
}

std::uint32_t update_crc32(const unsigned char *data, std::int32_t length, std::uint32_t crc)
{
    if (length <= 0)
        return crc;
    // The register is kept inverted between calls, so chained calls undo the
    // previous call's final inversion here.
    return ~crc32_kernels::run(~crc, data, static_cast<std::size_t>(length));
}
