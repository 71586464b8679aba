// Adler-32 with NEON widening pairwise adds and multiply-accumulate, on
// every ARMv7-A with Advanced SIMD: the step of the 64-bit ARM kernel
// (arm64/adler32_sums.h).
#include "arm32/cpu.h"
#include "arm64/adler32_sums.h"

namespace tarvo::engines {

std::uint32_t arm32::adler32_neon(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    return adler32_runs::sum_runs<neon_step>(adler, data, length);
}

} // namespace tarvo::engines
