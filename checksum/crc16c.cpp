#include "crc16c.h"

#include "kernels.h"
#include "slicing.h"
#include "this_cpu.h"

// The kernels run in the augmented form itself, so update_crc16c hands the
// register through unchanged. finalize_crc16c (crc16c.h) divides the last 16
// message bits through: R * x^16 mod G, the register of the common (direct)
// form.

std::uint32_t crc16c_kernels::portable(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return slicing::slice<slicing::crc16c_group, slicing::crc16c_bytes>(reg, data, length);
}

// The vector kernels take even a byte or two in a few instructions.
std::uint32_t crc16c_kernels::run(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return chosen_kernel<architecture::crc16c>::run(reg, data, length);
}

std::uint32_t update_crc16c(const unsigned char *data, std::int32_t length, std::uint32_t reg)
{
    if (length <= 0)
        return reg;
    // The first bit step drops bits 16-31, should a caller leave any there.
    return crc16c_kernels::run(reg & 0xFFFF, data, static_cast<std::size_t>(length));
}
