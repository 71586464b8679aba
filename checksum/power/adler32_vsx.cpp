// Adler-32 with the VMX sum-across and multiply-sum instructions; built
// with -mcpu=power8 -mvsx.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <altivec.h>

#include "adler32_bounds.h"
#include "each.h"
#include "kernel_lists.h"

namespace {

using vector_u8 = __vector unsigned char;
using vector_u32 = __vector unsigned int;

// The 16 bytes at `at + offset` with their two 8-byte halves exchanged, so
// that lane k holds byte (k + 8) mod 16: the doublewords in big-endian
// element order, as LXVD2X alone loads them in little-endian mode. The sums across lanes
// do not mind the order, and the weights are laid out to match: vec_xl
// would add an exchange back on POWER8 for every vector.
vector_u8 load_halves_exchanged(const unsigned char *at, std::size_t offset)
{
    return reinterpret_cast<vector_u8>(vec_xl_be(static_cast<long>(offset), reinterpret_cast<const unsigned long long *>(at)));
}

// The byte that each lane of load_halves_exchanged holds.
const vector_u8 lane_bytes = {8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7};

std::uint32_t sum_lanes(vector_u32 v) { return v[0] + v[1] + v[2] + v[3]; }

// One run of whole blocks of `vectors` vectors, `sets` blocks at a time, as
// many as the input holds up to the longest run (adler32_bounds.h), and A
// and B after it, reduced.
//
// Over a run of n bytes in blocks of V bytes, A gains the sum S of the
// bytes, and B gains n * A, plus V times the sum of each block counted once
// for every block after it, plus each block's bytes weighted V down to 1.
// VSUM4UBS sums four bytes into each 32-bit lane, VMSUMUBM four products of
// a byte and its weight. Each vector of each of the `sets` blocks that a
// pass takes has sums of its own, so that the chains of dependent sums
// overlap; `after` adds up the sums as they stand after each pass. Block
// m k + i, the i-th of pass k, counts the earlier blocks of its own set and
// of those before it in pass k and the sets after it in pass k - 1: over
// the run, m times `after`, less i times the final sums of set i, less S.
template <std::size_t vectors, std::size_t sets>
void run(std::uint32_t &a, std::uint32_t &b, const unsigned char *&data, std::size_t &length)
{
    constexpr std::size_t block_bytes = 16 * vectors, pass_bytes = sets * block_bytes;
    constexpr std::size_t longest = adler32_bounds::longest_run / pass_bytes * pass_bytes;
    static_assert(block_bytes <= 255);
    const std::size_t bytes = std::min(length, longest) / pass_bytes * pass_bytes;
    const vector_u32 zero = vec_splats(0u);
    vector_u8 weights[vectors];
    vector_u32 sums[sets][vectors], weighted[sets][vectors], after[vectors];
    each<vectors>([&](auto v) {
        weights[v] = vec_splats(static_cast<unsigned char>(block_bytes - 16 * v)) - lane_bytes;
        after[v] = zero;
        each<sets>([&](auto i) { sums[i][v] = weighted[i][v] = zero; });
    });
    for (const unsigned char *at = data, *end = data + bytes; at != end; at += pass_bytes)
        each<vectors>([&](auto v) {
            each<sets>([&](auto i) {
                const vector_u8 block = load_halves_exchanged(at, block_bytes * i + 16 * v);
                sums[i][v] = vec_sum4s(block, sums[i][v]);
                weighted[i][v] = vec_msum(block, weights[v], weighted[i][v]);
            });
            each<sets>([&](auto i) { after[v] += sums[i][v]; });
        });
    std::uint32_t sum = 0, later_sets = 0, all_after = 0, all_weighted = 0;
    each<sets>([&](auto i) {
        vector_u32 set_sums = zero;
        each<vectors>([&](auto v) {
            set_sums += sums[i][v];
            all_weighted += sum_lanes(weighted[i][v]);
        });
        sum += sum_lanes(set_sums);
        later_sets += static_cast<std::uint32_t>(i) * sum_lanes(set_sums);
    });
    each<vectors>([&](auto v) { all_after += sum_lanes(after[v]); });
    b += static_cast<std::uint32_t>(bytes) * a +
         static_cast<std::uint32_t>(block_bytes) * (static_cast<std::uint32_t>(sets) * all_after - later_sets - sum) +
         all_weighted;
    a += sum;
    a %= adler32_bounds::modulus;
    b %= adler32_bounds::modulus;
    data += bytes;
    length -= bytes;
}

} // namespace

// Two blocks of four vectors at a time while they last, then single
// vectors, then the last bytes, fewer than a vector, one at a time.
std::uint32_t power::adler32_vsx(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    if (length == 0)
        return adler;
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    while (length >= 128)
        run<4, 2>(a, b, data, length);
    if (length >= 16)
        run<1, 1>(a, b, data, length);
    for (; length > 0; ++data, --length) {
        a += *data;
        b += a;
    }
    return (b % adler32_bounds::modulus) << 16 | a % adler32_bounds::modulus;
}
