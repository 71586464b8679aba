// Adler-32 with the VMX sum-across and multiply-sum instructions.
#include <cstddef>
#include <cstdint>

#include "adler32_runs.h"
#include "each_lane.h"
#include "power/cpu.h"
#include "power/vectors.h"

namespace tarvo::engines {

namespace {

using adler32_runs::sums;
using adler32_runs::totals;

// The 16 bytes at `at + offset` with their two 8-byte halves exchanged, so
// that lane k holds byte (k + 8) mod 16: the doublewords in big-endian
// element order, as LXVD2X alone loads them in little-endian mode. The sums
// across lanes do not mind the order, and the weights are laid out to
// match: vec_xl would add an exchange back on POWER8 for every vector.
vector_u8 load_halves_exchanged(const unsigned char *at, std::size_t offset)
{
    return reinterpret_cast<vector_u8>(vec_xl_be(static_cast<long>(offset), reinterpret_cast<const unsigned long long *>(at)));
}

// The byte that each lane of load_halves_exchanged holds.
const vector_u8 lane_bytes = {8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7};

std::uint32_t sum_lanes(vector_u32 v) { return v[0] + v[1] + v[2] + v[3]; }

// The totals (../adler32_runs.h) of `bytes` at `data`, whole passes of
// `sets` blocks of `vectors` vectors each, in blocks of a pass.
//
// VSUM4UBS sums four bytes into each 32-bit lane, VMSUMUBM four products of
// a byte and its weight, V' down to 1 within a block of V' bytes. Each vector
// of each block of a pass has sums of its own, so that the chains of
// dependent sums overlap; `after` adds up the sums as they stand after each
// pass, the sums before each pass plus once those of the whole run. Within
// its pass, block i weighs V' more for each block after it.
template <std::size_t vectors, std::size_t sets>
totals sum_passes(const unsigned char *data, std::size_t bytes)
{
    constexpr std::size_t block_bytes = 16 * vectors, pass_bytes = sets * block_bytes;
    static_assert(block_bytes <= 255);
    const vector_u32 zeros = vec_splats(0u);
    vector_u8 weights[vectors];
    vector_u32 sum[sets][vectors], weighted[sets][vectors], after[vectors];
    each_lane<vectors>([&](auto v) {
        weights[v.value] = vec_splats(static_cast<unsigned char>(block_bytes - 16 * v.value)) - lane_bytes;
        after[v.value] = zeros;
        each_lane<sets>([&](auto i) { sum[i.value][v.value] = weighted[i.value][v.value] = zeros; });
    });
    for (const unsigned char *end = data + bytes; data != end; data += pass_bytes)
        each_lane<vectors>([&](auto v) {
            each_lane<sets>([&](auto i) {
                const vector_u8 block = load_halves_exchanged(data, block_bytes * i.value + 16 * v.value);
                sum[i.value][v.value] = vec_sum4s(block, sum[i.value][v.value]);
                weighted[i.value][v.value] = vec_msum(block, weights[v.value], weighted[i.value][v.value]);
            });
            each_lane<sets>([&](auto i) { after[v.value] += sum[i.value][v.value]; });
        });
    totals t{0, 0, 0};
    each_lane<sets>([&](auto i) {
        vector_u32 block_sums = zeros, block_weighted = zeros;
        each_lane<vectors>([&](auto v) {
            block_sums += sum[i.value][v.value];
            block_weighted += weighted[i.value][v.value];
        });
        const std::uint32_t s = sum_lanes(block_sums);
        t.sums += s;
        t.weighted += sum_lanes(block_weighted) + static_cast<std::uint32_t>(block_bytes * (sets - 1 - i.value)) * s;
    });
    vector_u32 all_after = zeros;
    each_lane<vectors>([&](auto v) { all_after += after[v.value]; });
    t.earlier_sums = sum_lanes(all_after) - t.sums;
    return t;
}

// Passes of two blocks of four vectors; after them single vectors, then the
// bytes one at a time.
struct vsx_step {
    static constexpr std::size_t block_bytes = 128;

    static totals run(const unsigned char *data, std::size_t bytes) { return sum_passes<4, 2>(data, bytes); }

    static void last(sums &s, const unsigned char *, const unsigned char *data, std::size_t length)
    {
        const std::size_t whole = length / 16 * 16;
        if (whole > 0)
            adler32_runs::add_totals(s, whole, 16, sum_passes<1, 1>(data, whole));
        adler32_runs::add_bytes(s, data + whole, length - whole);
    }
};

} // namespace

std::uint32_t power::adler32_vsx(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    return adler32_runs::sum_runs<vsx_step>(adler, data, length);
}

} // namespace tarvo::engines
