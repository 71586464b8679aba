// Adler-32 with the vector facility's sums and multiply-adds.
//
// Blocks of 64 bytes (see ../adler32_runs.h): each block adds its sum to
// 32-bit lanes (VSUMB) and each of its bytes to a 16-bit column of its
// place in the block (the even and odd multiply-adds by one); the columns
// are weighted once, at the end of the run. The last bytes go 16 at a time,
// the final ones loaded with VLL, which reads no byte past them.
#include "adler32_runs.h"
#include "each_lane.h"
#include "s390x/cpu.h"
#include "s390x/vectors.h"

namespace tarvo::engines {

namespace {

using adler32_runs::sums;
using adler32_runs::totals;

constexpr std::size_t vectors_per_block = 4;

// The weights of the even (`odd` 0) or odd bytes of vector `at` of a block
// of `block_bytes`: byte 16 at + lane weighs block_bytes - 16 at - lane.
inline u16x8 weights(std::size_t block_bytes, std::size_t at, unsigned odd)
{
    u16x8 w{};
    for (unsigned lane = 0; lane < 8; ++lane)
        w[lane] = static_cast<unsigned short>(block_bytes - 16 * at - 2 * lane - odd);
    return w;
}

// `count` bytes (1 to 16) in the first lanes of `v`, the others zero. With
// the weights 16 down to 1 the bytes weigh 16 - count more each than their
// own count down to 1.
inline void add_vector(sums &s, u8x16 v, std::size_t count)
{
    const u8x16 no_bytes = vec_splats(static_cast<unsigned char>(0));
    const u8x16 sixteen_down = vec_splats(static_cast<unsigned char>(16)) - lane_numbers;
    const std::uint32_t sum = total(vec_sum4(v, no_bytes));
    const u16x8 weighted = vec_moadd(v, sixteen_down, vec_mule(v, sixteen_down));
    const std::uint32_t by_sixteen = total(vec_sum4(weighted, vec_splats(static_cast<unsigned short>(0))));
    adler32_runs::add_totals(s, count, 16, {sum, 0, by_sixteen - static_cast<std::uint32_t>(16 - count) * sum});
}

struct vector_step {
    static constexpr std::size_t block_bytes = 16 * vectors_per_block;
    static_assert(adler32_runs::longest_run / block_bytes * 255 < 0x10000, "a column's sum fits 16 bits");

    static totals run(const unsigned char *data, std::size_t bytes)
    {
        const u8x16 ones = vec_splats(static_cast<unsigned char>(1)), no_bytes = vec_splats(static_cast<unsigned char>(0));
        u32x4 sums = vec_splats(0U), earlier_sums = sums, weighted = sums;
        u16x8 even[vectors_per_block], odd[vectors_per_block];
        each_lane<vectors_per_block>([&](auto i) { even[i.value] = odd[i.value] = vec_splats(static_cast<unsigned short>(0)); });
        for (const unsigned char *end = data + bytes; data != end; data += block_bytes) {
            earlier_sums += sums;
            each_lane<vectors_per_block>([&](auto i) {
                const u8x16 v = vec_xl(static_cast<long>(16 * i.value), data);
                sums += vec_sum4(v, no_bytes);
                even[i.value] = vec_meadd(v, ones, even[i.value]);
                odd[i.value] = vec_moadd(v, ones, odd[i.value]);
            });
        }
        each_lane<vectors_per_block>([&](auto i) {
            const u16x8 even_weights = weights(block_bytes, i.value, 0), odd_weights = weights(block_bytes, i.value, 1);
            weighted = vec_moadd(even[i.value], even_weights, vec_meadd(even[i.value], even_weights, weighted));
            weighted = vec_moadd(odd[i.value], odd_weights, vec_meadd(odd[i.value], odd_weights, weighted));
        });
        return {total(sums), total(earlier_sums), total(weighted)};
    }

    static void last(sums &s, const unsigned char *, const unsigned char *data, std::size_t length)
    {
        for (; length >= 16; data += 16, length -= 16)
            add_vector(s, vec_xl(0, data), 16);
        if (length > 0)
            add_vector(s, load_length(data, length), length);
    }
};

} // namespace

std::uint32_t s390x::adler32_vector(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    return adler32_runs::sum_runs<vector_step>(adler, data, length);
}

} // namespace tarvo::engines
