// Adler-32 with the vector extension (RVV 1.0); built with -march=rv64gcv.
//
// Over a run of n bytes in blocks of 32, A gains the sum of the bytes and B
// gains n * A, plus 32 times the sum of each block counted once for every
// block after it, plus each block's bytes weighted 32 down to 1. Each of
// the 32 lanes keeps, in 16 bits, the sum of its byte of every block so far
// and, in 32 bits, the sum of those sums before each block; at the end of
// the run they are weighted and added up. The runs are as long as the
// 32-bit sums allow from any state (adler32_bounds.h), so the modulus is
// taken once per run; the bytes after the last block go to the portable
// kernel.
//
// A block is 32 bytes on every vector length: the vector extension has
// registers of 128 bits at least, so a group of two holds 32 bytes, a group
// of four their 16-bit sums and one of eight the 32-bit ones.
//
// GCC 12 has no vector intrinsics, so one assembly statement does a whole
// run and keeps every vector value in it. GCC 12 allocates no vector
// register itself and knows none by name; clang does both, so there they
// are declared clobbered.
#include <algorithm>

#include "adler32_bounds.h"
#include "kernel_lists.h"

#if defined(__clang__)
#define VECTOR_REGISTERS                                                                                                 \
    , "v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9", "v10", "v11", "v12", "v13", "v14", "v15", "v16", "v17", \
        "v18", "v19", "v20", "v21", "v22", "v23", "v24", "v25", "v26", "v27", "v28", "v29", "v30", "v31"
#else
#define VECTOR_REGISTERS
#endif

namespace {

constexpr std::size_t block_bytes = 32;
constexpr std::size_t run_bytes = adler32_bounds::longest_run / block_bytes * block_bytes;

// A lane's 16-bit sum over the longest run: every byte 255.
static_assert(run_bytes / block_bytes * 255 < 0x10000);

struct run_sums {
    std::uint64_t bytes, earlier, weighted;
};

// The sums of `blocks` whole blocks (one or more) at `data`: of the bytes,
// of each block's sum counted once for each block after it, and of the
// bytes weighted 32 down to 1 within their block.
run_sums sum_run(const unsigned char *data, std::size_t blocks)
{
    run_sums sums;
    asm("vsetvli zero, %[lanes], e16, m4, ta, ma\n\t"
        "vmv.v.i v16, 0\n\t" // the 16-bit lane sums
        "vsetvli zero, zero, e32, m8, ta, ma\n\t"
        "vmv.v.i v24, 0\n" // the 32-bit sums of earlier lane sums
        "1:\n\t"
        "vsetvli zero, zero, e16, m4, ta, ma\n\t"
        "vwaddu.wv v24, v24, v16\n\t"
        "vsetvli zero, zero, e8, m2, ta, ma\n\t"
        "vle8.v v8, (%[data])\n\t"
        "vwaddu.wv v16, v16, v8\n\t"
        "addi %[data], %[data], 32\n\t"
        "addi %[blocks], %[blocks], -1\n\t"
        "bnez %[blocks], 1b\n\t"
        // Lane i's bytes weigh 32 - i.
        "vsetvli zero, zero, e16, m4, ta, ma\n\t"
        "vid.v v4\n\t"
        "vrsub.vx v4, v4, %[lanes]\n\t"
        "vwmulu.vv v8, v16, v4\n\t"
        "vsetvli zero, zero, e32, m8, ta, ma\n\t"
        "vmv.s.x v1, zero\n\t"
        "vredsum.vs v2, v8, v1\n\t"
        "vredsum.vs v3, v24, v1\n\t"
        "vsetvli zero, zero, e16, m4, ta, ma\n\t"
        "vwredsumu.vs v0, v16, v1\n\t"
        "vsetvli zero, zero, e32, m8, ta, ma\n\t"
        "vmv.x.s %[bytes], v0\n\t"
        "vmv.x.s %[earlier], v3\n\t"
        "vmv.x.s %[weighted], v2"
        : [data] "+r"(data), [blocks] "+r"(blocks), [bytes] "=r"(sums.bytes), [earlier] "=r"(sums.earlier),
          [weighted] "=r"(sums.weighted)
        : [lanes] "r"(block_bytes)
        : "memory" VECTOR_REGISTERS);
    return sums;
}

} // namespace

std::uint32_t riscv64::adler32_rvv(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    while (length >= block_bytes) {
        const std::size_t run = std::min(length, run_bytes) / block_bytes * block_bytes;
        const run_sums sums = sum_run(data, run / block_bytes);
        // vmv.x.s extends the 32-bit sums with their sign: the low 32 bits
        // are the sums.
        std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
        b += static_cast<std::uint32_t>(run) * a + block_bytes * static_cast<std::uint32_t>(sums.earlier) +
             static_cast<std::uint32_t>(sums.weighted);
        a += static_cast<std::uint32_t>(sums.bytes);
        adler = (b % adler32_bounds::modulus) << 16 | a % adler32_bounds::modulus;
        data += run;
        length -= run;
    }
    return adler32_kernels::portable(adler, data, length);
}
