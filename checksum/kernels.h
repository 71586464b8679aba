#pragma once
// The kernels behind update_crc32, update_crc16c and update_adler32 and the
// library's crc32, crc16 and adler32, for the engines themselves, the tests
// and the benchmarks, and each engine's `run`, the state and any number of
// bytes to the new state: what the public functions and the library's
// functions of any size (crcclass/checksum.cpp) call. The shortest inputs
// it takes itself, without the call to a kernel, which costs more than they
// do; the rest go to the kernel in `chosen`.
// Inline, so that a caller reaches the kernel in one indirect call; with
// internal linkage, as the short steps it inlines. Programs call only the
// public functions; `choice` exists so that tests and benchmarks can run
// each kernel in turn through the public function.

#include "adler32_runs.h"
#include "crc_family.h"
#include "dispatch.h"
#include "slicing.h"

namespace tarvo::engines {

// What the tests and the benchmarks reach of one engine's kernels: `count`
// of them, each named by its index, the architecture's best first and last
// the portable kernel, which the engine appends. `runs_on` is a kernel's
// check for a described CPU, `runs_here` for this one, and `choose` the
// kernel the engine picks on a described CPU (its resolver's pick for this
// one). `run` runs a kernel as the engine does, in the engine's state.
// `use(k)` makes the public function run kernel k from now on, and
// `use(count)` lets it choose anew at its next call; `current()` is the
// kernel it runs, `count` until the first call.
struct engine_kernels {
    std::size_t count;
    const char *(*name)(std::size_t k);
    bool (*runs_on)(std::size_t k, const cpu &c);
    bool (*runs_here)(std::size_t k);
    std::size_t (*choose)(const cpu &c);
    std::uint32_t (*run)(std::size_t k, std::uint32_t state, const unsigned char *data, std::size_t length);
    void (*use)(std::size_t k);
    std::size_t (*current)();
};

// The program's CRCs run the kernels of their CRC family (crc_family.h) with
// their own constants, derived at compile time from the polynomial
// (kernels.cpp), and crc_run cuts the inputs too short for a kernel, as for
// any CRC: under 4 bytes a lookup a byte beats the call to a kernel. Every
// kernel of their lists takes 4 bytes or more.
inline constexpr std::size_t shortest_for_kernel = 4;

// The pointer through which a CRC engine calls its kernel.
using chosen_crc_kernel = std::atomic<crc_family_function *>;

// State: the CRC-32 shift register, the complement of the finished value
// (0xFFFFFFFF for no bytes), in the low 32 bits of the reflected family's
// register. Any 32-bit value.
namespace crc32_kernels {
extern const engine_kernels choice;
extern chosen_crc_kernel chosen;
extern const crc_fold_constants constants; // CRC-32/ISO-HDLC's
std::uint64_t portable(const crc_fold_constants &, std::uint64_t reg, const unsigned char *data, std::size_t length);
namespace {
// The register after the bytes on `kernel`.
inline std::uint32_t run_on(crc_family_function *kernel, std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return static_cast<std::uint32_t>(
        crc_run(kernel, shortest_for_kernel, constants, reg, data, length,
                [](std::uint64_t r, const unsigned char *d, std::size_t n) -> std::uint64_t {
                    return slicing::crc32_bytes(static_cast<std::uint32_t>(r), d, n);
                }));
}

inline std::uint32_t run(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return run_on(chosen.load(std::memory_order_relaxed), reg, data, length);
}
} // namespace
} // namespace crc32_kernels

// State: the register of CRC-16/SPI-FUJITSU in the common (direct) form,
// which is also its finished value (no reflection, no final XOR): bits
// 0-15, bits 16-31 zero. The normal family holds it left-aligned.
namespace crc16_spi_fujitsu_kernels {
extern const engine_kernels choice;
extern chosen_crc_kernel chosen;
extern const crc_fold_constants constants;
std::uint64_t portable(const crc_fold_constants &, std::uint64_t reg, const unsigned char *data, std::size_t length);
namespace {
inline std::uint32_t run_on(crc_family_function *kernel, std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return static_cast<std::uint32_t>(
        crc_run(kernel, shortest_for_kernel, constants, std::uint64_t{reg} << 48, data, length,
                [](std::uint64_t r, const unsigned char *d, std::size_t n) -> std::uint64_t {
                    return std::uint64_t{slicing::crc16_spi_fujitsu_bytes(static_cast<std::uint32_t>(r >> 48), d, n)} << 48;
                }) >>
        48);
}

inline std::uint32_t run(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return run_on(chosen.load(std::memory_order_relaxed), reg, data, length);
}
} // namespace
} // namespace crc16_spi_fujitsu_kernels

// State: any Adler-32 value, its halves reduced or not; after at least one
// byte both halves of the result are below 65521.
namespace adler32_kernels {
extern const engine_kernels choice;
extern chosen_kernel chosen;
std::uint32_t portable(std::uint32_t adler, const unsigned char *data, std::size_t length);
namespace {
// Under sixteen bytes, plain additions beat the call to a kernel and the
// setting up of its vectors.
inline std::uint32_t run(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    if (length < 16)
        return length == 0 ? adler : adler32_runs::sum_bytes(adler, data, length);
    return chosen.load(std::memory_order_relaxed)(adler, data, length);
}
} // namespace
} // namespace adler32_kernels

} // namespace tarvo::engines
