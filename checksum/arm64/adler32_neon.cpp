// Adler-32 with NEON widening pairwise adds and multiply-accumulate (the
// step in adler32_sums.h).
#include "arm64/adler32_sums.h"
#include "arm64/cpu.h"

namespace tarvo::engines {

std::uint32_t arm64::adler32_neon(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    return adler32_runs::sum_runs<neon_step>(adler, data, length);
}

} // namespace tarvo::engines
