// Adler-32 with NEON widening pairwise adds and multiply-accumulate.
#include "arm64/adler32_sums.h"
#include "arm64/cpu.h"

namespace {

// Blocks of four vectors (see ../adler32_runs.h). The bytes of each block
// position are summed in 16-bit columns over the run, then weighted once at
// its end: a run has at most 86 blocks of 64 bytes, 86 * 255 below 2^16.
struct neon_step : vector_tail {
    static constexpr std::size_t block_bytes = 64;
    static_assert(adler32_runs::longest_run / block_bytes * 255 < 0x10000);

    static totals run(const unsigned char *data, std::size_t bytes)
    {
        uint32x4_t sums = vdupq_n_u32(0), earlier_sums = sums;
        uint16x8_t columns[8];
        for (auto &column : columns)
            column = vdupq_n_u16(0);
        for (const unsigned char *end = data + bytes; data != end; data += block_bytes) {
            const uint8x16_t v0 = vld1q_u8(data), v1 = vld1q_u8(data + 16), v2 = vld1q_u8(data + 32),
                             v3 = vld1q_u8(data + 48);
            earlier_sums = vaddq_u32(earlier_sums, sums);
            sums = vpadalq_u16(sums, vpadalq_u8(vpadalq_u8(vpadalq_u8(vpaddlq_u8(v0), v1), v2), v3));
            columns[0] = vaddw_u8(columns[0], vget_low_u8(v0));
            columns[1] = vaddw_high_u8(columns[1], v0);
            columns[2] = vaddw_u8(columns[2], vget_low_u8(v1));
            columns[3] = vaddw_high_u8(columns[3], v1);
            columns[4] = vaddw_u8(columns[4], vget_low_u8(v2));
            columns[5] = vaddw_high_u8(columns[5], v2);
            columns[6] = vaddw_u8(columns[6], vget_low_u8(v3));
            columns[7] = vaddw_high_u8(columns[7], v3);
        }
        // Column c, lane l holds the bytes at 8c + l of every block, which
        // weigh 64 - 8c - l.
        uint32x4_t weighted = vdupq_n_u32(0);
        for (std::size_t c = 0; c < 8; ++c) {
            const uint16x8_t first = vdupq_n_u16(static_cast<std::uint16_t>(block_bytes - 8 * c));
            const uint16x8_t weights = vsubq_u16(first, vmovl_u8(vget_low_u8(lane_numbers)));
            weighted = vmlal_u16(weighted, vget_low_u16(columns[c]), vget_low_u16(weights));
            weighted = vmlal_high_u16(weighted, columns[c], weights);
        }
        return {vaddvq_u32(sums), vaddvq_u32(earlier_sums), vaddvq_u32(weighted)};
    }
};

} // namespace

std::uint32_t arm64::adler32_neon(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    return adler32_runs::sum_runs<neon_step>(adler, data, length);
}
