#pragma once
// The little-endian 64-bit POWER page: the run-time checks that this CPU
// has each kernel's instructions, the kernels' entry points, each built in
// its own unit with the flags CMakeLists.txt gives it, and the lists the
// engines choose from, best first (../this_cpu.h). Contracts as in
// ../kernels.h. A kernel whose unit the compiler could not build (its flags
// refused) is left out of its list (TARVO_IF_BUILT, ../dispatch.h).

#include <array>
#include <cstddef>
#include <cstdint>

#include "crc_family.h"
#include "dispatch.h"
#include "kernels.h"

#if !defined(__powerpc64__) || !defined(__LITTLE_ENDIAN__)
#error "the POWER kernels are built for little-endian 64-bit POWER only (checksum/CMakeLists.txt chooses the folder)"
#endif

#if defined(__linux__)
#include <sys/auxv.h>
#endif

namespace tarvo::engines {

// The description of a CPU that the kernels' checks read (../dispatch.h).
struct cpu {
    unsigned long hwcap2;
};

namespace power {

// Linux reports what user code may run in the HWCAP2 bits of the auxiliary
// vector (the PPC_FEATURE2_ values of <asm/cputable.h>, fixed by the
// kernel's ABI). Elsewhere nothing is assumed and the portable kernels run.
enum hwcap2 : unsigned long {
    hwcap2_arch_2_07 = 1UL << 31,   // Power ISA 2.07 (POWER8): VSX on words and doublewords
    hwcap2_arch_3_00 = 1UL << 23,   // Power ISA 3.0 (POWER9): LXV, LXVB16X and the rest
    hwcap2_vec_crypto = 1UL << 25,  // the vector crypto instructions, VPMSUMD among them
};

constexpr bool has(const cpu &c, unsigned long wanted) { return (c.hwcap2 & wanted) == wanted; }

// The kernels' checks, pure functions of the description.
constexpr bool has_vpmsum(const cpu &c) { return has(c, hwcap2_arch_2_07 | hwcap2_vec_crypto); }
constexpr bool has_power9_vpmsum(const cpu &c) { return has(c, hwcap2_arch_3_00 | hwcap2_arch_2_07 | hwcap2_vec_crypto); }
constexpr bool has_power8_vector(const cpu &c) { return has(c, hwcap2_arch_2_07); }

// The Adler-32 kernel, of the form of ../dispatch.h: vector sums with VMX
// multiply-sums.
kernel_function adler32_vsx;

// The CRC families' folding kernels (../crc_family.h), both orders in one
// unit for each: VPMSUMD on POWER8 (crc_family_vpmsum.cpp), and with the
// loads of POWER9 (crc_family_vpmsum_power9.cpp).
crc_family_function crc_reflected_vpmsum_power9, crc_normal_vpmsum_power9;
crc_family_function crc_reflected_vpmsum, crc_normal_vpmsum;

} // namespace power

// This CPU: its HWCAP2 bits, none where they cannot be read.
inline cpu this_cpu()
{
#if defined(__linux__)
    return {getauxval(AT_HWCAP2)};
#else
    return {0};
#endif
}

namespace architecture {
// The CRC families, best first, for every CRC, each from 4 bytes on; below
// that, and where none runs, the tables serve.
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC_FAMILY_VPMSUM_POWER9 + TARVO_KERNEL_CRC_FAMILY_VPMSUM>
    crc_reflected{{
        TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_VPMSUM_POWER9, crc_family_kernel{"vpmsum-power9", power::crc_reflected_vpmsum_power9, power::has_power9_vpmsum, 4})
        TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_VPMSUM, crc_family_kernel{"vpmsum", power::crc_reflected_vpmsum, power::has_vpmsum, 4})
    }};
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC_FAMILY_VPMSUM_POWER9 + TARVO_KERNEL_CRC_FAMILY_VPMSUM>
    crc_normal{{
        TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_VPMSUM_POWER9, crc_family_kernel{"vpmsum-power9", power::crc_normal_vpmsum_power9, power::has_power9_vpmsum, 4})
        TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_VPMSUM, crc_family_kernel{"vpmsum", power::crc_normal_vpmsum, power::has_vpmsum, 4})
    }};

// Adler-32; the engine appends its portable kernel (../kernels.cpp).
inline constexpr std::array<kernel, TARVO_KERNEL_ADLER32_VSX>
    adler32{{
        TARVO_IF_BUILT(TARVO_KERNEL_ADLER32_VSX, kernel{"vsx", power::adler32_vsx, power::has_power8_vector})
    }};

} // namespace architecture

} // namespace tarvo::engines
