// Adler-32 with the vector facility's sums and multiply-adds; built with
// -march=z13 -mzvector.
//
// Over a run of n bytes in blocks of 64, A gains the sum of the bytes and B
// gains n * A, plus 64 times the sum of each block counted once for every
// block after it, plus each block's bytes weighted 64 down to 1. The runs
// are as long as the 32-bit sums allow from any state (adler32_bounds.h), so
// the modulus is taken once per run; the bytes after the last block go to
// the portable kernel.
#include <vecintrin.h>

#include <algorithm>

#include "adler32_bounds.h"
#include "kernel_lists.h"

namespace {

using bytes = __vector unsigned char;
using halfwords = __vector unsigned short;
using words = __vector unsigned int;

constexpr std::size_t block_bytes = 64;
constexpr std::size_t run_bytes = adler32_bounds::longest_run / block_bytes * block_bytes;

// The weights of the bytes of the block's vector `at`, 16 bytes from the
// block's start on: 64 - at - lane.
constexpr bytes weights(unsigned at)
{
    bytes w{};
    for (unsigned lane = 0; lane < 16; ++lane)
        w[lane] = static_cast<unsigned char>(block_bytes - at - lane);
    return w;
}

// Two vectors' bytes times their weights, in 16-bit lanes: the largest,
// 255 * (64 + 63 + 48 + 47), stays below 2^16.
static_assert(255 * (2 * block_bytes - 1 + 2 * block_bytes - 33) < 0x10000);
halfwords weighted_pair(bytes first, bytes first_weights, bytes second, bytes second_weights)
{
    const halfwords even = vec_meadd(second, second_weights, vec_mule(first, first_weights));
    return vec_moadd(second, second_weights, vec_moadd(first, first_weights, even));
}

std::uint32_t total(words v) { return v[0] + v[1] + v[2] + v[3]; }

} // namespace

std::uint32_t s390x::adler32_vector(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    const bytes no_bytes = vec_splats(static_cast<unsigned char>(0));
    const halfwords no_halfwords = vec_splats(static_cast<unsigned short>(0));
    const bytes w0 = weights(0), w1 = weights(16), w2 = weights(32), w3 = weights(48);
    while (length >= block_bytes) {
        const std::size_t run = std::min(length, run_bytes) / block_bytes * block_bytes;
        words sums = vec_splats(0U), earlier_sums = sums, weighted = sums;
        for (const unsigned char *end = data + run; data != end; data += block_bytes) {
            const bytes v0 = vec_xl(0, data), v1 = vec_xl(16, data), v2 = vec_xl(32, data), v3 = vec_xl(48, data);
            earlier_sums += sums;
            sums += vec_sum4(v0, no_bytes) + vec_sum4(v1, no_bytes) + vec_sum4(v2, no_bytes) + vec_sum4(v3, no_bytes);
            weighted += vec_sum4(weighted_pair(v0, w0, v1, w1), no_halfwords) +
                        vec_sum4(weighted_pair(v2, w2, v3, w3), no_halfwords);
        }
        std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
        b += static_cast<std::uint32_t>(run) * a + block_bytes * total(earlier_sums) + total(weighted);
        a += total(sums);
        adler = (b % adler32_bounds::modulus) << 16 | a % adler32_bounds::modulus;
        length -= run;
    }
    return adler32_kernels::portable(adler, data, length);
}
