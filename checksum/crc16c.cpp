#include "crc16c.h"

#include "architecture.h"
#include "kernels.h"
#include "slicing.h"

// The kernels run in the augmented form itself, so update_crc16c hands the
// register through unchanged. finalize_crc16c divides the last 16 message
// bits through: R * x^16 mod G, the register of the common (direct) form.

namespace {

// slices[k][n] = n * x^(16 + 8k) mod G (folding.h).
constexpr std::size_t slice_bytes = slicing::group_bytes;
constexpr const auto &slices = slicing::crc16c;

using chosen = chosen_kernel<architecture::crc16c>;

} // namespace

std::uint32_t crc16c_kernels::portable(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    for (; length >= slice_bytes; data += slice_bytes, length -= slice_bytes) {
        // (R * x^128 + M) mod G for the 16 bytes M: the register moves on by
        // 128 bits, bytes 0 to 13 reduce through the tables, and bytes 14
        // and 15, below x^16, enter as they are. Only the register's two
        // lookups are on the chain from one group to the next.
        std::uint32_t rest = std::uint32_t{data[14]} << 8 | data[15];
        for (std::size_t i = 0; i + 2 < slice_bytes; ++i)
            rest ^= slices[slice_bytes - 3 - i][data[i]];
        reg = slices[slice_bytes - 1][reg >> 8] ^ slices[slice_bytes - 2][reg & 0xFF] ^ rest;
    }
    return length > 0 ? slicing::crc16c_bytes(reg, data, length) : reg;
}

std::span<const kernel> crc16c_kernels::list() { return architecture::crc16c; }

void crc16c_kernels::use(kernel_function *function) { chosen::use(function); }

std::uint32_t update_crc16c(const unsigned char *data, std::int32_t length, std::uint32_t reg)
{
    if (length <= 0)
        return reg;
    // The first bit step drops bits 16-31, should a caller leave any there.
    return chosen::run(reg & 0xFFFF, data, static_cast<std::size_t>(length));
}

std::uint32_t finalize_crc16c(std::uint32_t reg)
{
    // reg * x^16 mod G, a byte of reg at a time. The first bit step would
    // drop bits 16-31, should a caller leave any there; so does the mask.
    reg &= 0xFFFF;
    return slices[1][reg >> 8] ^ slices[0][reg & 0xFF];
}
