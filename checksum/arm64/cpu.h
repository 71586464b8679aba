#pragma once
// The 64-bit ARM page: the run-time checks that this CPU has each kernel's
// architecture extensions, the kernels' entry points, each built in its own
// unit with the extensions CMakeLists.txt gives it, and the lists the
// engines choose from, best first (../this_cpu.h). Contracts as in
// ../kernels.h. A kernel whose unit the compiler could not build (its
// flags refused) is left out of its list (TARVO_IF_BUILT, ../dispatch.h).

#include <array>
#include <cstddef>
#include <cstdint>

#include "crc_family.h"
#include "dispatch.h"
#include "kernels.h"

#if !defined(__aarch64__) || defined(__AARCH64EB__)
#error "the arm64 kernels are built for little-endian 64-bit ARM only (checksum/CMakeLists.txt chooses the folder)"
#endif

#if defined(__linux__)
#include <sys/auxv.h>
#endif

namespace tarvo::engines {

// The description of a CPU that the kernels' checks read (../dispatch.h).
struct cpu {
    unsigned long hwcap;
};

namespace arm64 {

// Linux reports the extensions that user code may run in the HWCAP bits of
// the auxiliary vector (the values of <asm/hwcap.h>, fixed by the kernel's
// ABI). Elsewhere no extension is assumed and the portable kernels run.
enum hwcap : unsigned long {
    hwcap_pmull = 1UL << 4,  // PMULL/PMULL2 on 64-bit polynomials
    hwcap_crc32 = 1UL << 7,  // CRC32B/H/W/X and CRC32CB/CH/CW/CX: CRC-32's and CRC-32C's
    hwcap_sha3 = 1UL << 17,  // EOR3, the XOR of three vectors
    hwcap_asimddp = 1UL << 20, // UDOT, four-byte dot products
};

constexpr bool has(const cpu &c, unsigned long wanted) { return (c.hwcap & wanted) == wanted; }

// The kernels' checks, pure functions of the description.
constexpr bool has_crc32(const cpu &c) { return has(c, hwcap_crc32); }
constexpr bool has_pmull_crc32(const cpu &c) { return has(c, hwcap_pmull | hwcap_crc32); }
constexpr bool has_pmull_crc32_eor3(const cpu &c) { return has(c, hwcap_pmull | hwcap_crc32 | hwcap_sha3); }
constexpr bool has_pmull(const cpu &c) { return has(c, hwcap_pmull); }
constexpr bool has_pmull_eor3(const cpu &c) { return has(c, hwcap_pmull | hwcap_sha3); }
constexpr bool has_dotprod(const cpu &c) { return has(c, hwcap_asimddp); }
// Advanced SIMD is part of every 64-bit ARM CPU that Linux runs on.
constexpr bool has_neon(const cpu &) { return true; }

// The Adler-32 kernels, of the form of ../dispatch.h: vector sums with
// widening pairwise adds and multiply-accumulate, or with the dot-product
// instruction (UDOT).
kernel_function adler32_dotprod, adler32_neon;

// CRC-32/ISO-HDLC with its own instructions, CRC32B/H/W/X, and
// CRC-32/ISCSI (CRC-32C) with its own, CRC32CB/CH/CW/CX, three chains side
// by side (crc32_armv8.cpp): a unit of CRC instructions, of the form of a
// family kernel (../crc_family.h), needing no constants.
crc_family_function crc32_armv8, crc32c_armv8;

// The same CRCs with their instructions beside the reflected family's
// folding, PMULL (crc32_pmull.cpp) or PMULL with EOR3 (crc32_pmull_eor3.cpp),
// in chunks where both run at once (crc32_beside_folding.h); the folding
// takes the constants of the CRC it is given, CRC-32's or CRC-32C's.
crc_family_function crc32_pmull_eor3, crc32_pmull;
crc_family_function crc32c_pmull_eor3, crc32c_pmull;

// The CRC families' folding kernels (../crc_family.h), both orders in one
// unit for each level: PMULL (crc_family_pmull.cpp), and PMULL with EOR3
// where SHA3 is present (crc_family_pmull_eor3.cpp).
crc_family_function crc_reflected_pmull_eor3, crc_reflected_pmull;
crc_family_function crc_normal_pmull_eor3, crc_normal_pmull;

} // namespace arm64

// This CPU: its HWCAP bits, none where they cannot be read.
inline cpu this_cpu()
{
#if defined(__linux__)
    return {getauxval(AT_HWCAP)};
#else
    return {0};
#endif
}

namespace architecture {
// The CRC families, best first, for every CRC, each from 4 bytes on; below
// that, and where none runs, the tables serve.
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC_FAMILY_PMULL_EOR3 + TARVO_KERNEL_CRC_FAMILY_PMULL>
    crc_reflected{{
        TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_PMULL_EOR3, crc_family_kernel{"pmull-eor3", arm64::crc_reflected_pmull_eor3, arm64::has_pmull_eor3, 4})
        TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_PMULL, crc_family_kernel{"pmull", arm64::crc_reflected_pmull, arm64::has_pmull, 4})
    }};
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC_FAMILY_PMULL_EOR3 + TARVO_KERNEL_CRC_FAMILY_PMULL>
    crc_normal{{
        TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_PMULL_EOR3, crc_family_kernel{"pmull-eor3", arm64::crc_normal_pmull_eor3, arm64::has_pmull_eor3, 4})
        TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_PMULL, crc_family_kernel{"pmull", arm64::crc_normal_pmull, arm64::has_pmull, 4})
    }};

// CRC-32's own instructions beside the folding, which its engine tries
// before the reflected family's kernels, and alone, which it tries after
// them: where PMULL is missing (../kernels.cpp).
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC32_PMULL_EOR3 + TARVO_KERNEL_CRC32_PMULL>
    crc32_beside_folding{{
        TARVO_IF_BUILT(TARVO_KERNEL_CRC32_PMULL_EOR3, crc_family_kernel{"crc32-pmull-eor3", arm64::crc32_pmull_eor3, arm64::has_pmull_crc32_eor3, 4})
        TARVO_IF_BUILT(TARVO_KERNEL_CRC32_PMULL, crc_family_kernel{"crc32-pmull", arm64::crc32_pmull, arm64::has_pmull_crc32, 4})
    }};
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC32_ARMV8> crc32_instructions{{
    TARVO_IF_BUILT(TARVO_KERNEL_CRC32_ARMV8, crc_family_kernel{"crc32", arm64::crc32_armv8, arm64::has_crc32, 0})
}};

// CRC-32C's, in the same places of the lists its models choose from
// (../kernels.cpp).
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC32_PMULL_EOR3 + TARVO_KERNEL_CRC32_PMULL>
    crc32c_beside_folding{{
        TARVO_IF_BUILT(TARVO_KERNEL_CRC32_PMULL_EOR3, crc_family_kernel{"crc32c-pmull-eor3", arm64::crc32c_pmull_eor3, arm64::has_pmull_crc32_eor3, 4})
        TARVO_IF_BUILT(TARVO_KERNEL_CRC32_PMULL, crc_family_kernel{"crc32c-pmull", arm64::crc32c_pmull, arm64::has_pmull_crc32, 4})
    }};
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC32_ARMV8> crc32c_instructions{{
    TARVO_IF_BUILT(TARVO_KERNEL_CRC32_ARMV8, crc_family_kernel{"crc32c", arm64::crc32c_armv8, arm64::has_crc32, 0})
}};

// Adler-32, best first; the engine appends its portable kernel
// (../kernels.cpp).
inline constexpr std::array<kernel, TARVO_KERNEL_ADLER32_DOTPROD + TARVO_KERNEL_ADLER32_NEON>
    adler32{{
        TARVO_IF_BUILT(TARVO_KERNEL_ADLER32_DOTPROD, kernel{"dotprod", arm64::adler32_dotprod, arm64::has_dotprod})
        TARVO_IF_BUILT(TARVO_KERNEL_ADLER32_NEON, kernel{"neon", arm64::adler32_neon, arm64::has_neon})
    }};

} // namespace architecture

} // namespace tarvo::engines
