#pragma once
// A processor without kernels of its own: each engine's list is empty, and
// the engine runs the portable kernel it appends (../this_cpu.h).

#include <array>

#include "crc_family.h"
#include "dispatch.h"
#include "kernels.h"

namespace tarvo::engines {

// Nothing to describe: no kernel here depends on the CPU (../dispatch.h).
struct cpu {};

inline cpu this_cpu() { return {}; }

namespace architecture {
// No folding kernels of the CRC families here yet: any CRC takes the
// portable tables (../crc_family.h, and the program's own, ../slicing.h).
inline constexpr std::array<crc_family_kernel, 0> crc_reflected{}, crc_normal{};
inline constexpr std::array<kernel, 0> adler32{};
} // namespace architecture

} // namespace tarvo::engines
