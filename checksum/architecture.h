#pragma once
// The kernel lists of the processor this build is for, one list per engine,
// best first and ending with the engine's portable kernel: `crc32`,
// `crc16c` and `adler32` in namespace `architecture`. Each processor's
// folder offers the table `folding` of the units that fold both CRCs (a
// column for each CRC, dispatch.h) and the list `adler32`; the engines name
// no instruction set.

#include <array>

#include "dispatch.h"
#include "kernels.h"

#if defined(__x86_64__)
#include "x86/kernel_lists.h"
#elif defined(__aarch64__) && !defined(__AARCH64EB__)
#include "arm64/kernel_lists.h"
#elif defined(__s390x__)
#include "s390x/kernel_lists.h"
#elif defined(__riscv) && __riscv_xlen == 64
#include "riscv64/kernel_lists.h"
#else
namespace architecture {
inline constexpr folding_kernels folding[] = {
    {portable_kernel<crc32_kernels::portable>, portable_kernel<crc16c_kernels::portable>},
};
inline constexpr std::array adler32{portable_kernel<adler32_kernels::portable>};
} // namespace architecture
#endif

#if !defined(__s390x__) && !(defined(__riscv) && __riscv_xlen == 64)
namespace architecture {
inline constexpr std::array crc32 = column<folding, &folding_kernels::crc32>();
inline constexpr std::array crc16c = column<folding, &folding_kernels::crc16c>();
} // namespace architecture
#endif
