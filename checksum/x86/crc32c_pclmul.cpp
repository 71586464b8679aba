// CRC-32C with SSE4.2's CRC32 instruction beside the reflected family's
// folding, 128 bits at a time with PCLMULQDQ, in chunks (crc32c_chunks.h).
#include "x86/cpu.h"
#include "x86/crc32c_chunks.h"

namespace tarvo::engines {

namespace {

// Each pass folds 128 bytes into eight lanes, sixteen products, beside
// three chains of eight words: on Haswell and Zen, whose multiplier takes
// two cycles a product, the chains would take more; on Skylake, one a
// cycle, they set the pace. llvm-mca-14 estimates the pass at 2.3, 1.7 and
// 2.5 times the folding's bytes per cycle (haswell, skylake, znver3;
// bench/arm_mca.py --target x86). Sixteen passes, 5120 bytes a chunk, keep
// the narrowing at its end a small share.
using pclmul_chunk = chunk_shape<8, 16, 8>;

} // namespace

std::uint64_t x86::crc32c_pclmul(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                 std::size_t length)
{
    return crc32c_chunks_beside<xmm, pclmul_chunk>(constants, reg, data, length) ^ constants.output_xor;
}

} // namespace tarvo::engines
