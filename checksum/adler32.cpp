#include "adler32.h"

#include "kernels.h"

std::uint32_t update_adler32(const unsigned char *data, std::int32_t length, std::uint32_t adler)
{
    if (length <= 0)
        return adler;
    // Halves of the modulus or more need no reduction first: the kernels
    // take any state (kernels.h), and reducing once at the end of a run gives
    // what reducing with the first byte gives.
    return tarvo::engines::adler32_kernels::run(adler, data, static_cast<std::size_t>(length));
}
