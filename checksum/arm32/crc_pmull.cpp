// Both CRCs folded with VMULL.P64, CRC-32 with the CRC32 instructions for
// inputs too short to fold and for the folded block.
#include "arm32/cpu.h"
#include "arm32/crc_orders.h"
#include "block_fold.h"

namespace tarvo::engines {

namespace {

// Four blocks side by side, so that each lane's products overlap the XORs
// of the others, and the lanes, the multipliers and the blocks being loaded
// and multiplied stay in AArch32's sixteen vector registers (from five
// lanes on, GCC 12 stores lanes to the stack on every pass).
using lanes = tier<4>;

} // namespace

std::uint32_t arm32::crc32_pmull(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return fold<reflected_crc32, lanes>(reg, data, length);
}

std::uint32_t arm32::crc16c_pmull(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return fold<augmented_crc16c, lanes>(reg, data, length);
}

} // namespace tarvo::engines
