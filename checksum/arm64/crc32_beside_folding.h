#pragma once
// CRC-32 or CRC-32C with its CRC32 instructions beside the reflected
// family's PMULL folding, for the crc32_pmull units, built with the CRC
// extension and PMULL: chunks (../crc32_chunks.h) of 128 bytes a
// pass into eight lanes beside three CRC32X chains of five words each. The
// folding part is the family's kernel over the `constants` it is given
// (those of the CRC the instructions divide by); only the chains and the
// joining of the registers name the CRC, through the steps of
// crc32_instructions.h. Internal linkage, as vectors.h.

#include <arm_acle.h>
#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "arm64/crc32_instructions.h"
#include "arm64/family_kernels.h"
#include "crc32_chunks.h"
#include "folding.h"

namespace tarvo::engines {

namespace {

// The carry-less products that join a chunk's registers, with PMULL.
struct pmull_products {
    static uint64x2_t multiply(std::uint64_t a, std::uint64_t b) { return vector128::multiply(a, b); }
    static uint64x2_t exclusive_or(uint64x2_t a, uint64x2_t b, uint64x2_t c) { return veorq_u64(veorq_u64(a, b), c); }
    static std::uint64_t low_half(uint64x2_t p) { return vgetq_lane_u64(p, 0); }
};

// Each pass about as long as its sixteen products take: 16 passes of 128
// bytes folded and 3 x 40 chained, 3968 bytes a chunk.
using arm64_chunk = chunk_shape<8, 16, 5>;

// The reflected family's register of a CRC of 32 bits is the 32-bit
// register itself: chunks while they last, then the family's folding, or
// the CRC32 instructions for the last few bytes.
template <class Steps>
std::uint64_t crc32_beside_folding(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                   std::size_t length)
{
    const reflected_family_over<vector128> order{{constants}};
    const std::uint32_t crc =
        crc32_chunks<arm64_chunk, Steps, pmull_products>(order, static_cast<std::uint32_t>(reg), data, length);
    if (length < 16)
        return crc32_chain<Steps>(crc, data, length);
    return fold_family<reflected_family_over<vector128>, tier<8>, tier<4>>(order, crc, data, length);
}

} // namespace

} // namespace tarvo::engines
