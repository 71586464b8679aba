// Both CRCs folded with VPMSUMD.
#include "power/cpu.h"
#include "power/vpmsum_fold.h"

namespace tarvo::engines {

// Eight blocks side by side cover the latency of the multiply-sum; below
// 128 bytes the blocks are folded three at a time.
std::uint32_t power::crc32_vpmsum(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return fold<reflected_crc32, tier<8>>(reg, data, length);
}

std::uint32_t power::crc16c_vpmsum(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return fold<augmented_crc16c, tier<8>>(reg, data, length);
}

} // namespace tarvo::engines
