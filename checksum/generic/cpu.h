#pragma once
// A processor without kernels of its own: each engine's list holds its
// portable kernel alone (../this_cpu.h).

#include <array>

#include "crc_family.h"
#include "dispatch.h"
#include "kernels.h"

namespace tarvo::engines {

namespace architecture {
// No folding kernels of the CRC families here yet: any CRC takes the
// portable tables (../crc_family.h).
inline constexpr std::array<crc_family_kernel, 0> crc_reflected{}, crc_normal{};
inline constexpr std::array crc32{portable_kernel<crc32_kernels::portable>};
inline constexpr std::array crc16c{portable_kernel<crc16c_kernels::portable>};
inline constexpr std::array adler32{portable_kernel<adler32_kernels::portable>};
} // namespace architecture

} // namespace tarvo::engines
