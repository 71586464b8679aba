#pragma once
// The 32-bit ARM page (little-endian, hard float): the run-time checks that
// this CPU has each kernel's extensions, the kernels' entry points, each
// built in its own unit with the flags CMakeLists.txt gives it, and the
// lists the engines choose from, best first (../this_cpu.h). Contracts as
// in ../kernels.h. A kernel whose unit the compiler could not build is left
// out of its list: TARVO_KERNEL_<unit> tells which were built.

#include <array>

#include "crc_family.h"
#include "dispatch.h"
#include "kernels.h"

#if !defined(__arm__) || defined(__ARMEB__)
#error "the arm32 kernels are built for little-endian 32-bit ARM only (checksum/CMakeLists.txt chooses the folder)"
#endif

#if defined(__linux__)
#include <sys/auxv.h>
#endif

namespace tarvo::engines {

// The description of a CPU that the kernels' checks read (../dispatch.h).
struct cpu {
    unsigned long hwcap, hwcap2;
};

namespace arm32 {

// Linux reports the extensions that user code may run in the bits of
// AT_HWCAP and AT_HWCAP2 (the values of the 32-bit ARM <asm/hwcap.h>, fixed
// by the kernel's ABI): Advanced SIMD in the first, the ARMv8 additions in
// the second. Elsewhere no extension is assumed and the portable kernels run.
enum hwcap : unsigned long {
    hwcap_neon = 1UL << 12, // Advanced SIMD (NEON)
};

enum hwcap2 : unsigned long {
    hwcap2_pmull = 1UL << 1, // VMULL.P64, the 64-bit carry-less product
    hwcap2_crc32 = 1UL << 4, // CRC32B/H/W and CRC32CB/CH/CW: CRC-32's and CRC-32C's
};

// The kernels' checks, pure functions of the description.
constexpr bool has_neon(const cpu &c) { return (c.hwcap & hwcap_neon) != 0; }
constexpr bool has_armv8(const cpu &c, unsigned long wanted) { return (c.hwcap2 & wanted) == wanted; }

// PMULL belongs to the crypto extension, which comes with Advanced SIMD.
constexpr bool has_pmull(const cpu &c) { return has_neon(c) && has_armv8(c, hwcap2_pmull); }
constexpr bool has_crc32(const cpu &c) { return has_armv8(c, hwcap2_crc32); }

// The Adler-32 kernel, of the form of ../dispatch.h: NEON pairwise and
// widening adds.
kernel_function adler32_neon;

// CRC-32/ISO-HDLC with its own instructions, CRC32B/H/W, and CRC-32/ISCSI
// (CRC-32C) with its own, CRC32CB/CH/CW, three chains side by side
// (crc32_armv8.cpp): a unit of CRC instructions, of the form of a family
// kernel (../crc_family.h), needing no constants.
crc_family_function crc32_armv8, crc32c_armv8;

// The CRC families' folding kernels (../crc_family.h), both orders folded
// with VMULL.P64 in one unit (crc_family_pmull.cpp).
crc_family_function crc_reflected_pmull, crc_normal_pmull;

} // namespace arm32

// This CPU: its HWCAP and HWCAP2 bits, none where they cannot be read.
inline cpu this_cpu()
{
#if defined(__linux__)
    return {getauxval(AT_HWCAP), getauxval(AT_HWCAP2)};
#else
    return {0, 0};
#endif
}

namespace architecture {
// The CRC families, for every CRC, from 4 bytes on; below that, and where
// the kernel does not run, the tables serve.
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC_FAMILY_PMULL> crc_reflected{{
    TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_PMULL, crc_family_kernel{"pmull", arm32::crc_reflected_pmull, arm32::has_pmull, 4})
}};
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC_FAMILY_PMULL> crc_normal{{
    TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_PMULL, crc_family_kernel{"pmull", arm32::crc_normal_pmull, arm32::has_pmull, 4})
}};

// CRC-32's own instructions, which its engine tries after the reflected
// family's kernel: where PMULL is missing (../kernels.cpp).
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC32_ARMV8> crc32_instructions{{
    TARVO_IF_BUILT(TARVO_KERNEL_CRC32_ARMV8, crc_family_kernel{"crc32", arm32::crc32_armv8, arm32::has_crc32, 0})
}};

// CRC-32C's, in the same place of the list its models choose from.
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC32_ARMV8> crc32c_instructions{{
    TARVO_IF_BUILT(TARVO_KERNEL_CRC32_ARMV8, crc_family_kernel{"crc32c", arm32::crc32c_armv8, arm32::has_crc32, 0})
}};

// Adler-32; the engine appends its portable kernel (../kernels.cpp).
inline constexpr std::array<kernel, TARVO_KERNEL_ADLER32_NEON>
    adler32{{
        TARVO_IF_BUILT(TARVO_KERNEL_ADLER32_NEON, kernel{"neon", arm32::adler32_neon, arm32::has_neon})
    }};

} // namespace architecture

} // namespace tarvo::engines
