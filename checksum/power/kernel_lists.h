#pragma once
// The 64-bit little-endian POWER kernels of the engines, each built in its
// own unit with the instruction sets it names, the run-time checks that
// this CPU has them, and the lists the engines choose from
// (../architecture.h). Contracts as in ../kernels.h. A kernel whose unit the
// compiler could not build (its flags refused) is left out of its list:
// TARVO_KERNEL_<unit> tells which were built.

#include <array>
#include <cstddef>
#include <cstdint>

#include "dispatch.h"
#include "kernels.h"

#if !defined(__powerpc64__) || !defined(__LITTLE_ENDIAN__)
#error "the POWER kernels are built for little-endian 64-bit POWER only (checksum/CMakeLists.txt chooses them)"
#endif

#if defined(__linux__)
#include <sys/auxv.h>
#endif

namespace power {

// Linux reports what user code may run in the HWCAP2 bits of the auxiliary
// vector (the PPC_FEATURE2_ values of <asm/cputable.h>, fixed by the
// kernel's ABI). Elsewhere nothing is assumed and the portable kernels run.
enum hwcap2 : unsigned long {
    hwcap2_arch_2_07 = 1UL << 31,   // Power ISA 2.07 (POWER8): VSX on words and doublewords
    hwcap2_vec_crypto = 1UL << 25,  // the vector crypto instructions, VPMSUMD among them
};

inline bool has(unsigned long wanted)
{
#if defined(__linux__)
    return (getauxval(AT_HWCAP2) & wanted) == wanted;
#else
    (void)wanted;
    return false;
#endif
}

inline bool has_vpmsum() { return has(hwcap2_arch_2_07 | hwcap2_vec_crypto); }
inline bool has_power8_vector() { return has(hwcap2_arch_2_07); }

// The kernels, of the form of ../dispatch.h. Both CRCs: folding with
// VPMSUMD, eight blocks side by side, the final block reduced with it
// (Barrett). Adler-32: vector sums with VMX multiply-sums.
kernel_function crc32_vpmsum, crc16c_vpmsum;
kernel_function adler32_vsx;

} // namespace power

namespace architecture {

inline constexpr folding_kernels folding[] = {
#if defined(TARVO_KERNEL_CRC_VPMSUM)
    {{"vpmsum", power::crc32_vpmsum, power::has_vpmsum}, {"vpmsum", power::crc16c_vpmsum, power::has_vpmsum}},
#endif
    {portable_kernel<crc32_kernels::portable>, portable_kernel<crc16c_kernels::portable>},
};

inline constexpr std::array adler32{
#if defined(TARVO_KERNEL_ADLER32_VSX)
    kernel{"vsx", power::adler32_vsx, power::has_power8_vector},
#endif
    portable_kernel<adler32_kernels::portable>,
};

} // namespace architecture
