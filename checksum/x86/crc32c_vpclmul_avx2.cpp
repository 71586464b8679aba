// CRC-32C with SSE4.2's CRC32 instruction beside the reflected family's
// folding, 256 bits at a time with VPCLMULQDQ, in chunks (crc32c_chunks.h).
#include "x86/cpu.h"
#include "x86/crc32c_chunks.h"

namespace tarvo::engines {

namespace {

// Each pass folds 256 bytes into eight lanes, sixteen products, beside
// three chains of eight words. llvm-mca-14 estimates the pass at 1.75 times
// the folding's bytes per cycle on znver3 (two cycles a product) and 1.17
// on icelake-server (one); ten words would give 1.94 and 1.03. 7168 bytes a
// chunk.
using vpclmul_chunk = chunk_shape<8, 16, 8>;

} // namespace

std::uint64_t x86::crc32c_vpclmul_avx2(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                       std::size_t length)
{
    return crc32c_chunks_beside<ymm, vpclmul_chunk>(constants, reg, data, length) ^ constants.output_xor;
}

} // namespace tarvo::engines
