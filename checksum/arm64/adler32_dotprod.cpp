// Adler-32 with the dot-product instruction UDOT; built with
// -march=armv8.2-a+dotprod.
#include <algorithm>

#include "adler32_sums.h"
#include "kernel_lists.h"

// Blocks of four vectors (see adler32_sums.h). UDOT sums four bytes into each
// 32-bit lane, with weights of one for A and 64 down to 1 for B. The even and
// the odd vectors of a block go to two sets of sums, so that each chain of
// dependent UDOTs has two links per block.
std::uint32_t arm64::adler32_dotprod(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    const unsigned char *const start = data;
    const uint8x16_t ones = vdupq_n_u8(1);
    uint8x16_t weights[4];
    for (unsigned v = 0; v < 4; ++v)
        weights[v] = vsubq_u8(vdupq_n_u8(static_cast<std::uint8_t>(block_bytes - 16 * v)), lane_numbers);
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    while (length >= block_bytes) {
        const std::size_t run = std::min(length, run_bytes) / block_bytes * block_bytes;
        const uint32x4_t zero = vdupq_n_u32(0);
        uint32x4_t even_sums = zero, odd_sums = zero, earlier_sums = zero, even_weighted = zero, odd_weighted = zero;
        for (const unsigned char *end = data + run; data != end; data += block_bytes) {
            const uint8x16_t v0 = vld1q_u8(data), v1 = vld1q_u8(data + 16), v2 = vld1q_u8(data + 32),
                             v3 = vld1q_u8(data + 48);
            earlier_sums = vaddq_u32(earlier_sums, vaddq_u32(even_sums, odd_sums));
            even_sums = vdotq_u32(vdotq_u32(even_sums, v0, ones), v2, ones);
            odd_sums = vdotq_u32(vdotq_u32(odd_sums, v1, ones), v3, ones);
            even_weighted = vdotq_u32(vdotq_u32(even_weighted, v0, weights[0]), v2, weights[2]);
            odd_weighted = vdotq_u32(vdotq_u32(odd_weighted, v1, weights[1]), v3, weights[3]);
        }
        end_run(a, b, run, vaddq_u32(even_sums, odd_sums), earlier_sums, vaddq_u32(even_weighted, odd_weighted));
        length -= run;
    }
    return finish(a, b, start, data, length);
}
