#pragma once
// The x86 page, for 64-bit and 32-bit x86 alike: the run-time checks that this CPU (and its OS, for the
// wider registers) can run each kernel, the kernels' entry points, each
// built in its own unit with the instruction sets CMakeLists.txt gives it,
// and the lists the engines choose from, best first (../this_cpu.h).
// Contracts as in ../kernels.h. A kernel whose unit the compiler could not
// build (its flags refused) is left out of its list (TARVO_IF_BUILT,
// ../dispatch.h).

#include <array>
#include <cstddef>
#include <cstdint>

#include "crc_family.h"
#include "dispatch.h"
#include "kernels.h"
#include "x86/cpu_choice.h"

#if !defined(__x86_64__) && !defined(__i386__)
#error "the x86 kernels are built for x86 only (checksum/CMakeLists.txt chooses the folder)"
#endif

namespace tarvo::engines {

namespace x86 {

// The Adler-32 kernels, of the form of ../dispatch.h, vector sums: 128-bit
// SSSE3, 256-bit AVX2, and 512-bit AVX-512 with its dot-product instruction
// (VNNI).
kernel_function adler32_avx512, adler32_avx2, adler32_ssse3;

// The CRC families' folding kernels (../crc_family.h), with carry-less
// multiplication: 128-bit PCLMULQDQ, 256-bit VPCLMULQDQ under AVX2 and
// 512-bit VPCLMULQDQ under AVX-512, each order in one unit per vector width
// (crc_family_pclmul.cpp, crc_family_vpclmul_avx2.cpp,
// crc_family_vpclmul_avx512.cpp).
crc_family_function crc_reflected_vpclmul_avx512, crc_reflected_vpclmul_avx2, crc_reflected_pclmul;
crc_family_function crc_normal_vpclmul_avx512, crc_normal_vpclmul_avx2, crc_normal_pclmul;

// CRC-32C with SSE4.2's CRC32 instruction: for inputs under 128 bytes beside
// each width of the folding (crc32c_pclmul.cpp, crc32c_vpclmul_avx2.cpp,
// crc32c_vpclmul_avx512.cpp), which takes the rest, and at 128 and 256 bits
// also in chunks of long inputs, three chains beside the folding
// (crc32c_chunks.h); and alone, three chains side by side
// (crc32c_sse42.cpp). Units of CRC instructions.
crc_family_function crc32c_vpclmul_avx512, crc32c_vpclmul_avx2, crc32c_pclmul, crc32c_sse42;

} // namespace x86

namespace architecture {
// The CRC families, best first, for every CRC; where none runs, the tables
// serve. Each takes 4 bytes or more.
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC_FAMILY_VPCLMUL_AVX512 + TARVO_KERNEL_CRC_FAMILY_VPCLMUL_AVX2 +
                                                  TARVO_KERNEL_CRC_FAMILY_PCLMUL>
    crc_reflected{{
        TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_VPCLMUL_AVX512, crc_family_kernel{"avx512-vpclmul", x86::crc_reflected_vpclmul_avx512, x86::runs_vpclmul_avx512, 4})
        TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_VPCLMUL_AVX2, crc_family_kernel{"avx2-vpclmul", x86::crc_reflected_vpclmul_avx2, x86::runs_vpclmul_avx2, 4})
        TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_PCLMUL, crc_family_kernel{"pclmul", x86::crc_reflected_pclmul, x86::runs_pclmul, 4})
    }};
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC_FAMILY_VPCLMUL_AVX512 + TARVO_KERNEL_CRC_FAMILY_VPCLMUL_AVX2 +
                                                  TARVO_KERNEL_CRC_FAMILY_PCLMUL>
    crc_normal{{
        TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_VPCLMUL_AVX512, crc_family_kernel{"avx512-vpclmul", x86::crc_normal_vpclmul_avx512, x86::runs_vpclmul_avx512, 4})
        TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_VPCLMUL_AVX2, crc_family_kernel{"avx2-vpclmul", x86::crc_normal_vpclmul_avx2, x86::runs_vpclmul_avx2, 4})
        TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_PCLMUL, crc_family_kernel{"pclmul", x86::crc_normal_pclmul, x86::runs_pclmul, 4})
    }};

// CRC-32C's models try its instruction beside each width of the folding
// before the family's kernels, and alone after them (../kernels.cpp).
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC32C_VPCLMUL_AVX512 + TARVO_KERNEL_CRC32C_VPCLMUL_AVX2 +
                                                  TARVO_KERNEL_CRC32C_PCLMUL>
    crc32c_beside_folding{{
        TARVO_IF_BUILT(TARVO_KERNEL_CRC32C_VPCLMUL_AVX512, crc_family_kernel{"sse42-avx512-vpclmul", x86::crc32c_vpclmul_avx512, x86::runs_crc32c_vpclmul_avx512, 0})
        TARVO_IF_BUILT(TARVO_KERNEL_CRC32C_VPCLMUL_AVX2, crc_family_kernel{"sse42-avx2-vpclmul", x86::crc32c_vpclmul_avx2, x86::runs_crc32c_vpclmul_avx2, 0})
        TARVO_IF_BUILT(TARVO_KERNEL_CRC32C_PCLMUL, crc_family_kernel{"sse42-pclmul", x86::crc32c_pclmul, x86::runs_crc32c_pclmul, 0})
    }};
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC32C_SSE42> crc32c_instructions{{
    TARVO_IF_BUILT(TARVO_KERNEL_CRC32C_SSE42, crc_family_kernel{"sse42", x86::crc32c_sse42, x86::runs_crc32c_sse42, 0})
}};

// Adler-32, best first; the engine appends its portable kernel
// (../kernels.cpp).
inline constexpr std::array<kernel, TARVO_KERNEL_ADLER32_AVX512 + TARVO_KERNEL_ADLER32_AVX2 + TARVO_KERNEL_ADLER32_SSSE3>
    adler32{{
        TARVO_IF_BUILT(TARVO_KERNEL_ADLER32_AVX512, kernel{"avx512", x86::adler32_avx512, x86::runs_adler32_avx512})
        TARVO_IF_BUILT(TARVO_KERNEL_ADLER32_AVX2, kernel{"avx2", x86::adler32_avx2, x86::runs_adler32_avx2})
        TARVO_IF_BUILT(TARVO_KERNEL_ADLER32_SSSE3, kernel{"ssse3", x86::adler32_ssse3, x86::runs_adler32_ssse3})
    }};

} // namespace architecture

} // namespace tarvo::engines
