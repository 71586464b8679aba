#include "crc32.h"

#include "architecture.h"
#include "kernels.h"
#include "little_endian.h"
#include "slicing.h"

namespace {

// Sixteen bytes at a time: the bytes of a group enter the register
// independently, the first with slices[15], the last with slices[0].
constexpr std::size_t slice_bytes = slicing::group_bytes;
constexpr const auto &slices = slicing::crc32;

using chosen = chosen_kernel<architecture::crc32>;

} // namespace

std::uint32_t crc32_kernels::portable(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    for (; length >= slice_bytes; data += slice_bytes, length -= slice_bytes) {
        // Bytes 4 to 15 do not depend on the register: their share is summed
        // first, off the chain from one group to the next. The register
        // covers bytes 0 to 3.
        std::uint32_t rest = 0;
        for (std::size_t i = 4; i < slice_bytes; ++i)
            rest ^= slices[slice_bytes - 1 - i][data[i]];
        const std::uint32_t first = load_little_endian<std::uint32_t>(data) ^ reg;
        reg = (slices[slice_bytes - 1][first & 0xFF] ^ slices[slice_bytes - 2][(first >> 8) & 0xFF]) ^
              (slices[slice_bytes - 3][(first >> 16) & 0xFF] ^ slices[slice_bytes - 4][first >> 24]) ^ rest;
    }
    return length > 0 ? slicing::crc32_bytes(reg, data, length) : reg;
}

std::span<const kernel> crc32_kernels::list() { return architecture::crc32; }

void crc32_kernels::use(kernel_function *function) { chosen::use(function); }

std::uint32_t update_crc32(const unsigned char *data, std::int32_t length, std::uint32_t crc)
{
    if (length <= 0)
        return crc;
    // The register is kept inverted between calls, so chained calls undo the
    // previous call's final inversion here.
    return ~chosen::run(~crc, data, static_cast<std::size_t>(length));
}
