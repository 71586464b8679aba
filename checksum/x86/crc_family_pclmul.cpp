// The CRC families folded 128 bits at a time with PCLMULQDQ: any CRC of
// either bit order, its constants from its model.
#include "fold_driver.h"
#include "x86/cpu.h"
#include "x86/family_orders.h"

namespace tarvo::engines {

// Eight vectors side by side cover the latency of the multiplier, from four
// strides on (they pay where their loop runs several times); four below
// those, reaching the end sooner with less to narrow; then fewer.
std::uint64_t x86::crc_reflected_pclmul(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                       std::size_t length)
{
    return fold_family<reflected_family<xmm>, tier<8, 4>, tier<4>>({{constants}}, reg, data, length);
}

std::uint64_t x86::crc_normal_pclmul(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                    std::size_t length)
{
    return fold_family<normal_family<xmm>, tier<8, 4>, tier<4>>({{constants}}, reg, data, length);
}

} // namespace tarvo::engines
