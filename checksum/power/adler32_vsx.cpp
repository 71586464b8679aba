// Adler-32 with the VMX sum-across and multiply-sum instructions; built
// with -mcpu=power8 -mvsx.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <altivec.h>

#include "adler32_bounds.h"
#include "kernel_lists.h"

namespace {

using vector_u8 = __vector unsigned char;
using vector_u32 = __vector unsigned int;

const vector_u8 lane_numbers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

std::uint32_t sum_lanes(vector_u32 v) { return v[0] + v[1] + v[2] + v[3]; }

// One run of whole blocks of `vectors` vectors, as many as the input holds
// up to the longest run (adler32_bounds.h), and A and B after it, reduced.
// Over a run of n bytes in blocks of V bytes, A gains the sum of the bytes
// and B gains n * A, plus V times the sum of each block counted once for
// every block after it, plus each block's bytes weighted V down to 1.
// VSUM4UBS sums four bytes into each 32-bit lane, VMSUMUBM four products
// of a byte and its weight. Vector v of a block goes to the set of sums
// v mod 4, so that four chains of dependent sums overlap.
template <std::size_t vectors>
void run(std::uint32_t &a, std::uint32_t &b, const unsigned char *&data, std::size_t &length)
{
    constexpr std::size_t block_bytes = 16 * vectors, chains = std::min<std::size_t>(vectors, 4);
    constexpr std::size_t longest = adler32_bounds::longest_run / block_bytes * block_bytes;
    static_assert(block_bytes <= 255);
    const std::size_t bytes = std::min(length, longest) / block_bytes * block_bytes;
    vector_u8 weights[vectors];
    for (std::size_t v = 0; v < vectors; ++v)
        weights[v] = vec_splats(static_cast<unsigned char>(block_bytes - 16 * v)) - lane_numbers;
    const vector_u32 zero = vec_splats(0u);
    vector_u32 sums[chains], weighted[chains], sums_after[chains];
    for (std::size_t c = 0; c < chains; ++c)
        sums[c] = weighted[c] = sums_after[c] = zero;
    for (const unsigned char *end = data + bytes; data != end; data += block_bytes) {
        for (std::size_t v = 0; v < vectors; ++v) {
            const vector_u8 block = vec_xl(static_cast<long>(16 * v), data);
            sums[v % chains] = vec_sum4s(block, sums[v % chains]);
            weighted[v % chains] = vec_msum(block, weights[v], weighted[v % chains]);
        }
        // The sums after each block, added up over the run: the sums
        // before each block, which B needs, plus once those of the run.
        for (std::size_t c = 0; c < chains; ++c)
            sums_after[c] += sums[c];
    }
    vector_u32 all_sums = sums[0], all_after = sums_after[0], all_weighted = weighted[0];
    for (std::size_t c = 1; c < chains; ++c) {
        all_sums += sums[c];
        all_after += sums_after[c];
        all_weighted += weighted[c];
    }
    const std::uint32_t run_sum = sum_lanes(all_sums);
    b += static_cast<std::uint32_t>(bytes) * a + static_cast<std::uint32_t>(block_bytes) * (sum_lanes(all_after) - run_sum) +
         sum_lanes(all_weighted);
    a += run_sum;
    a %= adler32_bounds::modulus;
    b %= adler32_bounds::modulus;
    length -= bytes;
}

} // namespace

// Blocks of eight vectors while they last, then single vectors, then the
// last bytes, fewer than a vector, one at a time.
std::uint32_t power::adler32_vsx(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    if (length == 0)
        return adler;
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    while (length >= 128)
        run<8>(a, b, data, length);
    if (length >= 16)
        run<1>(a, b, data, length);
    for (; length > 0; ++data, --length) {
        a += *data;
        b += a;
    }
    return (b % adler32_bounds::modulus) << 16 | a % adler32_bounds::modulus;
}
