// Adler-32 with the vector extension (RVV 1.0).
//
// Blocks of 32 bytes (see ../adler32_runs.h). Each of the 32 lanes keeps,
// in 16 bits, the sum of its byte of every block so far and, in 32 bits,
// the sum of those sums before each block; at the end of the run they are
// weighted and added up. The last bytes, fewer than a block, go one at a
// time.
//
// A block is 32 bytes on every vector length: the vector extension has
// registers of 128 bits at least, so a group of two holds 32 bytes, a group
// of four their 16-bit sums and one of eight the 32-bit ones.
//
// GCC 12 has no vector intrinsics, so one assembly statement does a whole
// run and keeps every vector value in it. GCC 12 allocates no vector
// register itself and knows none by name; clang does both, so there they
// are declared clobbered.
#include "adler32_runs.h"
#include "riscv64/cpu.h"

#if defined(__clang__)
#define VECTOR_REGISTERS                                                                                                 \
    , "v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9", "v10", "v11", "v12", "v13", "v14", "v15", "v16", "v17", \
        "v18", "v19", "v20", "v21", "v22", "v23", "v24", "v25", "v26", "v27", "v28", "v29", "v30", "v31"
#else
#define VECTOR_REGISTERS
#endif

namespace tarvo::engines {

namespace {

using adler32_runs::totals;

struct rvv_step {
    static constexpr std::size_t block_bytes = 32;
    static_assert(adler32_runs::longest_run / block_bytes * 255 < 0x10000, "a lane's byte sum fits 16 bits");

    // The totals of `bytes` bytes (whole blocks, one or more) at `data`.
    static totals run(const unsigned char *data, std::size_t bytes)
    {
        std::size_t blocks = bytes / block_bytes;
        std::uint64_t sum, earlier_sums, weighted;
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
            "vmv.x.s %[sum], v0\n\t"
            "vmv.x.s %[earlier_sums], v3\n\t"
            "vmv.x.s %[weighted], v2"
            : [data] "+r"(data), [blocks] "+r"(blocks), [sum] "=r"(sum), [earlier_sums] "=r"(earlier_sums),
              [weighted] "=r"(weighted)
            : [lanes] "r"(block_bytes)
            : "memory" VECTOR_REGISTERS);
        // vmv.x.s extends the 32-bit sums with their sign: the low 32 bits
        // are the sums.
        return {static_cast<std::uint32_t>(sum), static_cast<std::uint32_t>(earlier_sums),
                static_cast<std::uint32_t>(weighted)};
    }
};

} // namespace

std::uint32_t riscv64::adler32_rvv(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    return adler32_runs::sum_runs<rvv_step>(adler, data, length);
}

} // namespace tarvo::engines
