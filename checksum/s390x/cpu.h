#pragma once
// The s390x page: the run-time check that this CPU and its kernel offer the
// vector facility of z13 and later, the kernels' entry points, each built in
// its own unit with the flags CMakeLists.txt gives it, and the lists the
// engines choose from, best first (../this_cpu.h). Contracts as in
// ../kernels.h. A kernel whose unit the compiler could not build (its flags
// refused) is left out of its list: TARVO_KERNEL_<unit> tells which were
// built.

#include <array>
#include <cstddef>
#include <cstdint>

#include "crc_family.h"
#include "dispatch.h"
#include "kernels.h"

#if !defined(__s390x__)
#error "the s390x kernels are built for s390x only (checksum/CMakeLists.txt chooses the folder)"
#endif

#include <sys/auxv.h>

namespace tarvo::engines {

// The description of a CPU that the kernels' checks read (../dispatch.h).
struct cpu {
    unsigned long hwcap;
};

namespace s390x {

// Linux reports the facilities that user code may use in the HWCAP bits of
// the auxiliary vector (the values of <asm/elf.h>, fixed by the kernel's
// ABI). The vector registers are usable only where the kernel saves them,
// which this bit also tells.
enum hwcap : unsigned long {
    hwcap_vx = 1UL << 11, // the vector facility: VGFM, VSUM, VLL and the rest
};

// The kernels' check, a pure function of the description.
constexpr bool has_vector(const cpu &c) { return (c.hwcap & hwcap_vx) == hwcap_vx; }

// The Adler-32 kernel, of the form of ../dispatch.h: vector sums of bytes
// and 16-bit columns, weighted once per run.
kernel_function adler32_vector;

// The CRC families' folding kernels (../crc_family.h), both orders in one
// unit (crc_family_vgfm.cpp): VGFM, eight blocks side by side.
crc_family_function crc_reflected_vgfm, crc_normal_vgfm;

} // namespace s390x

// This CPU: its HWCAP bits.
inline cpu this_cpu() { return {getauxval(AT_HWCAP)}; }

namespace architecture {
// The CRC families, for every CRC, each from 4 bytes on; below that, and
// where none runs, the tables serve.
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC_FAMILY_VGFM> crc_reflected{{
    TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_VGFM, crc_family_kernel{"vgfm", s390x::crc_reflected_vgfm, s390x::has_vector, 4})
}};
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC_FAMILY_VGFM> crc_normal{{
    TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_VGFM, crc_family_kernel{"vgfm", s390x::crc_normal_vgfm, s390x::has_vector, 4})
}};

// Adler-32; the engine appends its portable kernel (../kernels.cpp).
inline constexpr std::array<kernel, TARVO_KERNEL_ADLER32_VECTOR>
    adler32{{
        TARVO_IF_BUILT(TARVO_KERNEL_ADLER32_VECTOR, kernel{"vector", s390x::adler32_vector, s390x::has_vector})
    }};

} // namespace architecture

} // namespace tarvo::engines
