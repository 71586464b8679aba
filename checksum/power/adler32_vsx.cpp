// Adler-32 with the VMX sum-across and multiply-sum instructions; built
// with -mcpu=power8 -mvsx.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include <altivec.h>

#include "adler32_bounds.h"
#include "kernel_lists.h"

namespace {

using vector_u8 = __vector unsigned char;
using vector_u32 = __vector unsigned int;

// The 16 bytes at `at + offset` with their two 8-byte halves exchanged, so that lane
// k holds byte (k + 8) mod 16: the doublewords in big-endian element order,
// as LXVD2X alone loads them in little-endian mode. The sums across lanes
// do not mind the order, and the weights are laid out to match: vec_xl
// would add an exchange back on POWER8 for every vector.
vector_u8 load_halves_exchanged(const unsigned char *at, std::size_t offset)
{
    return reinterpret_cast<vector_u8>(vec_xl_be(static_cast<long>(offset), reinterpret_cast<const unsigned long long *>(at)));
}

// The byte that each lane of load_halves_exchanged holds.
const vector_u8 lane_bytes = {8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7};

std::uint32_t sum_lanes(vector_u32 v) { return v[0] + v[1] + v[2] + v[3]; }

// f(i) for each vector i of a block, i a compile-time constant, so that
// GCC keeps the sums of each in registers.
template <std::size_t vectors, typename F>
[[gnu::always_inline]] inline void each_vector(F f)
{
    [&]<std::size_t... i>(std::index_sequence<i...>) { (f(std::integral_constant<std::size_t, i>{}), ...); }(
        std::make_index_sequence<vectors>{});
}

// One run of whole blocks of `vectors` vectors, as many as the input holds
// up to the longest run (adler32_bounds.h), and A and B after it, reduced.
// Over a run of n bytes in blocks of V bytes, A gains the sum of the bytes
// and B gains n * A, plus V times the sum of each block counted once for
// every block after it, plus each block's bytes weighted V down to 1.
// VSUM4UBS sums four bytes into each 32-bit lane, VMSUMUBM four products
// of a byte and its weight; each vector of a block has sums of its own, so
// that the chains of dependent sums overlap.
template <std::size_t vectors>
void run(std::uint32_t &a, std::uint32_t &b, const unsigned char *&data, std::size_t &length)
{
    constexpr std::size_t block_bytes = 16 * vectors;
    constexpr std::size_t longest = adler32_bounds::longest_run / block_bytes * block_bytes;
    static_assert(block_bytes <= 255);
    const std::size_t bytes = std::min(length, longest) / block_bytes * block_bytes;
    const vector_u32 zero = vec_splats(0u);
    vector_u8 weights[vectors];
    vector_u32 sums[vectors], weighted[vectors], sums_after[vectors];
    each_vector<vectors>([&](auto v) {
        weights[v] = vec_splats(static_cast<unsigned char>(block_bytes - 16 * v)) - lane_bytes;
        sums[v] = weighted[v] = sums_after[v] = zero;
    });
    for (const unsigned char *at = data, *end = data + bytes; at != end; at += block_bytes)
        each_vector<vectors>([&](auto v) {
            const vector_u8 block = load_halves_exchanged(at, 16 * v);
            sums[v] = vec_sum4s(block, sums[v]);
            weighted[v] = vec_msum(block, weights[v], weighted[v]);
            // The sums after each block, added up over the run: the sums
            // before each block, which B needs, plus once those of the run.
            sums_after[v] += sums[v];
        });
    vector_u32 all_sums = zero, all_after = zero, all_weighted = zero;
    each_vector<vectors>([&](auto v) {
        all_sums += sums[v];
        all_after += sums_after[v];
        all_weighted += weighted[v];
    });
    const std::uint32_t run_sum = sum_lanes(all_sums);
    b += static_cast<std::uint32_t>(bytes) * a + static_cast<std::uint32_t>(block_bytes) * (sum_lanes(all_after) - run_sum) +
         sum_lanes(all_weighted);
    a += run_sum;
    a %= adler32_bounds::modulus;
    b %= adler32_bounds::modulus;
    data += bytes;
    length -= bytes;
}

} // namespace

// Blocks of four vectors while they last, then single vectors, then the
// last bytes, fewer than a vector, one at a time.
std::uint32_t power::adler32_vsx(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    if (length == 0)
        return adler;
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    while (length >= 64)
        run<4>(a, b, data, length);
    if (length >= 16)
        run<1>(a, b, data, length);
    for (; length > 0; ++data, --length) {
        a += *data;
        b += a;
    }
    return (b % adler32_bounds::modulus) << 16 | a % adler32_bounds::modulus;
}
