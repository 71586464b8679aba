// Adler-32 with the vector facility's sums and multiply-adds; built with
// -march=z13 -mzvector.
//
// Over a run of n bytes in blocks of 64, A gains the sum of the bytes and B
// gains n * A, plus 64 times the sum of each block counted once for every
// block after it, plus each block's bytes weighted 64 down to 1. Each block
// adds its sum to 32-bit lanes (VSUMB) and each of its bytes to a 16-bit
// column of its place in the block (the even and odd multiply-adds by one);
// the columns are weighted once, at the end of the run. The runs are as
// long as the 32-bit sums allow from any state (adler32_bounds.h), so the
// modulus is taken once per run; the bytes after the last block go to the
// portable kernel.
#include <vecintrin.h>

#include <algorithm>
#include <utility>

#include "adler32_bounds.h"
#include "kernel_lists.h"

namespace {

using bytes = __vector unsigned char;
using halfwords = __vector unsigned short;
using words = __vector unsigned int;

constexpr std::size_t block_bytes = 64, vectors = block_bytes / 16;
constexpr std::size_t run_bytes = adler32_bounds::longest_run / block_bytes * block_bytes;

// A column's 16-bit sum over the longest run: every byte 255.
static_assert(run_bytes / block_bytes * 255 < 0x10000);

// The weights of the even (`odd` 0) or odd bytes of the block's vector
// `at`: byte 16 at + lane weighs 64 - 16 at - lane.
halfwords weights(std::size_t at, unsigned odd)
{
    halfwords w{};
    for (unsigned lane = 0; lane < 8; ++lane)
        w[lane] = static_cast<unsigned short>(block_bytes - 16 * at - 2 * lane - odd);
    return w;
}

std::uint32_t total(words v) { return v[0] + v[1] + v[2] + v[3]; }

// f(i) for each vector i of a block, i a compile-time constant, so that the
// columns stay in registers.
template <typename F>
[[gnu::always_inline]] inline void each_vector(F f)
{
    [&]<std::size_t... i>(std::index_sequence<i...>) { (f(std::integral_constant<std::size_t, i>{}), ...); }(
        std::make_index_sequence<vectors>{});
}

} // namespace

std::uint32_t s390x::adler32_vector(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    const bytes ones = vec_splats(static_cast<unsigned char>(1)), no_bytes = vec_splats(static_cast<unsigned char>(0));
    while (length >= block_bytes) {
        const std::size_t run = std::min(length, run_bytes) / block_bytes * block_bytes;
        const halfwords no_halfwords = vec_splats(static_cast<unsigned short>(0));
        words sums = vec_splats(0U), earlier_sums = sums, weighted = sums;
        halfwords even[vectors], odd[vectors];
        each_vector([&](auto i) { even[i] = odd[i] = no_halfwords; });
        for (const unsigned char *end = data + run; data != end; data += block_bytes) {
            earlier_sums += sums;
            each_vector([&](auto i) {
                const bytes v = vec_xl(16 * i, data);
                sums += vec_sum4(v, no_bytes);
                even[i] = vec_meadd(v, ones, even[i]);
                odd[i] = vec_moadd(v, ones, odd[i]);
            });
        }
        each_vector([&](auto i) {
            const halfwords even_weights = weights(i, 0), odd_weights = weights(i, 1);
            weighted = vec_moadd(odd[i], odd_weights, vec_meadd(odd[i], odd_weights, weighted));
            weighted = vec_moadd(even[i], even_weights, vec_meadd(even[i], even_weights, weighted));
        });
        std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
        b += static_cast<std::uint32_t>(run) * a + block_bytes * total(earlier_sums) + total(weighted);
        a += total(sums);
        adler = (b % adler32_bounds::modulus) << 16 | a % adler32_bounds::modulus;
        length -= run;
    }
    return adler32_kernels::portable(adler, data, length);
}
