#include "crc16c.h"

#include "kernels.h"

// The kernels run in the augmented form itself, so update_crc16c hands the
// register through unchanged. finalize_crc16c (crc16c.h) divides the last 16
// message bits through: R * x^16 mod G, the register of the common (direct)
// form.
std::uint32_t update_crc16c(const unsigned char *data, std::int32_t length, std::uint32_t reg)
{
    if (length <= 0)
        return reg;
    // The first bit step drops bits 16-31, should a caller leave any there.
    return tarvo::engines::crc16c_kernels::run(reg & 0xFFFF, data, static_cast<std::size_t>(length));
}
