#include "crc16c.h"

#include "kernels.h"

// The kernels run the common (direct) form D, where each message byte
// enters at the top and is divided through at once. The augmented register
// A after the bytes M = M1 L, L the last two, is the direct register after
// M1 from F(A) = A * x^16 mod G, plus L: both are A * x^(8n) + M1 * x^16 + L
// mod G, and L is below x^16. So update_crc16c finishes the register it is
// given (two lookups), runs M1 in the direct form and adds the last two
// bytes. finalize_crc16c (crc16c.h) is F again. (Running all n bytes and
// taking the result back by x^-16 keeps the kernel's length whole, but puts
// two more lookups on the chain of chained calls: slower below 256 bytes,
// hardly faster above.)
std::uint32_t update_crc16c(const unsigned char *data, std::int32_t length, std::uint32_t reg)
{
    using namespace tarvo::engines;
    if (length <= 0)
        return reg;
    // The first bit step drops bits 16-31, should a caller leave any there.
    reg &= 0xFFFF;
    const auto n = static_cast<std::size_t>(length);
    if (n == 1)
        return slicing::crc16_spi_fujitsu.at[0][reg >> 8] ^ ((reg & 0xFF) << 8 | data[0]);
    const std::uint32_t direct = crc16_spi_fujitsu_kernels::run(crc16_spi_fujitsu_finished(reg), data, n - 2);
    return direct ^ (std::uint32_t{data[n - 2]} << 8 | data[n - 1]);
}
