// Adler-32 with the dot-product instruction UDOT.
#include "arm64/adler32_sums.h"
#include "arm64/cpu.h"

namespace tarvo::engines {

namespace {

// Blocks of eight vectors (see ../adler32_runs.h). UDOT sums four bytes into
// each 32-bit lane, with weights of one for A and 128 down to 1 for B.
// Vectors v and v + 4 of a block go to the v-th set of sums, so that each
// chain of dependent UDOTs has two links per block and four chains overlap.
struct dotprod_step : vector_tail {
    static constexpr std::size_t block_bytes = 128, vectors = block_bytes / 16, chains = 4;

    uint8x16_t ones, weights[vectors];

    dotprod_step() : ones(vdupq_n_u8(1))
    {
        for (std::size_t v = 0; v < vectors; ++v)
            weights[v] = vsubq_u8(vdupq_n_u8(static_cast<std::uint8_t>(block_bytes - 16 * v)), lane_numbers);
    }

    totals run(const unsigned char *data, std::size_t bytes) const
    {
        uint32x4_t sums[chains], weighted[chains];
        for (std::size_t c = 0; c < chains; ++c)
            sums[c] = weighted[c] = vdupq_n_u32(0);
        // The sums after each block, added up over the run: the sums before
        // each block, which B needs, plus once the sums of the whole run.
        uint32x4_t sums_after = vdupq_n_u32(0);
        for (const unsigned char *end = data + bytes; data != end; data += block_bytes) {
            for (std::size_t v = 0; v < vectors; ++v) {
                const uint8x16_t block = vld1q_u8(data + 16 * v);
                sums[v % chains] = vdotq_u32(sums[v % chains], block, ones);
                weighted[v % chains] = vdotq_u32(weighted[v % chains], block, weights[v]);
            }
            sums_after = vaddq_u32(sums_after, vaddq_u32(vaddq_u32(sums[0], sums[1]), vaddq_u32(sums[2], sums[3])));
        }
        const uint32x4_t all_sums = vaddq_u32(vaddq_u32(sums[0], sums[1]), vaddq_u32(sums[2], sums[3]));
        const uint32x4_t earlier_sums = vsubq_u32(sums_after, all_sums);
        const uint32x4_t all_weighted =
            vaddq_u32(vaddq_u32(weighted[0], weighted[1]), vaddq_u32(weighted[2], weighted[3]));
        return {vaddvq_u32(all_sums), vaddvq_u32(earlier_sums), vaddvq_u32(all_weighted)};
    }
};

} // namespace

std::uint32_t arm64::adler32_dotprod(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    return adler32_runs::sum_runs<dotprod_step>(adler, data, length);
}

} // namespace tarvo::engines
