#pragma once
// The 64-bit RISC-V page: the run-time check that this CPU and its kernel
// offer the vector extension, the kernels' entry points, each built in its
// own unit with the flags CMakeLists.txt gives it, and the lists the
// engines choose from, best first (../this_cpu.h). Contracts as in
// ../kernels.h. A kernel whose unit the compiler could not build (its flags
// refused) is left out of its list: TARVO_KERNEL_<unit> tells which were
// built.
//
// Only what the auxiliary vector can tell is used: its HWCAP bits name the
// single-letter extensions, V among them. Zbc, the carry-less
// multiplication that CRC folding needs, has no bit there; Linux reports it
// only through the riscv_hwprobe system call, which the emulator the tests
// run under does not offer, so no CRC kernel is chosen on this processor
// until that choice can be tested.

#include <array>
#include <cstddef>
#include <cstdint>

#include "crc_family.h"
#include "dispatch.h"
#include "kernels.h"

#if !defined(__riscv) || __riscv_xlen != 64
#error "the riscv64 kernels are built for 64-bit RISC-V only (checksum/CMakeLists.txt chooses the folder)"
#endif

#include <sys/auxv.h>

namespace tarvo::engines {

namespace riscv64 {

// The HWCAP bit of a single-letter extension is its letter's place in the
// alphabet (<asm/hwcap.h>, fixed by the kernel's ABI). Linux sets V for
// the ratified vector extension (1.0) only (older drafts have names of their
// own), and only where it saves the vector registers itself.
enum hwcap : unsigned long {
    hwcap_v = 1UL << ('V' - 'A'),
};

inline bool has_vector() { return (getauxval(AT_HWCAP) & hwcap_v) == hwcap_v; }

// The kernels, of the form of ../dispatch.h. Adler-32: vector sums of
// bytes in 16-bit and 32-bit lanes.
kernel_function adler32_rvv;

} // namespace riscv64

namespace architecture {
// No folding kernels of the CRC families here yet: any CRC takes the
// portable tables (../crc_family.h).
inline constexpr std::array<crc_family_kernel, 0> crc_reflected{}, crc_normal{};

inline constexpr std::array crc32{portable_kernel<crc32_kernels::portable>};
inline constexpr std::array crc16c{portable_kernel<crc16c_kernels::portable>};

inline constexpr std::array adler32{
    TARVO_IF_BUILT(TARVO_KERNEL_ADLER32_RVV, kernel{"rvv", riscv64::adler32_rvv, riscv64::has_vector})
    portable_kernel<adler32_kernels::portable>,
};

} // namespace architecture

} // namespace tarvo::engines
