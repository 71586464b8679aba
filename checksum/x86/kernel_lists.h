#pragma once
// The x86-64 kernels of the engines, each built in its own unit with the
// instruction sets it names, and the run-time checks that this CPU (and its
// OS, for the wider registers) can run them. Contracts as in ../kernels.h.

#include <cstddef>
#include <cstdint>

#if !defined(__x86_64__)
#error "the x86 kernels are built for x86-64 only (checksum/CMakeLists.txt chooses them)"
#endif

namespace x86 {

// __builtin_cpu_supports also checks that the OS saves the AVX and AVX-512
// registers (XGETBV) before it reports those features. __builtin_cpu_init
// makes the checks valid even before the run-time library's own
// initialisation, should a kernel be chosen from a static constructor.
inline bool has_pclmul()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

inline bool has_avx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

inline bool has_vpclmul_avx2() { return has_pclmul() && has_avx2() && __builtin_cpu_supports("vpclmulqdq"); }

inline bool has_vpclmul_avx512()
{
    return has_pclmul() && __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
}

inline bool has_avx512_vnni()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vnni");
}

// Folding with carry-less multiplication: 128-bit PCLMULQDQ, 256-bit
// VPCLMULQDQ under AVX2 and 512-bit VPCLMULQDQ under AVX-512.
std::uint32_t crc32_pclmul(std::uint32_t reg, const unsigned char *data, std::size_t length);
std::uint32_t crc32_vpclmul_avx2(std::uint32_t reg, const unsigned char *data, std::size_t length);
std::uint32_t crc32_vpclmul_avx512(std::uint32_t reg, const unsigned char *data, std::size_t length);
std::uint32_t crc16c_pclmul(std::uint32_t direct, const unsigned char *data, std::size_t length);
std::uint32_t crc16c_vpclmul_avx2(std::uint32_t direct, const unsigned char *data, std::size_t length);
std::uint32_t crc16c_vpclmul_avx512(std::uint32_t direct, const unsigned char *data, std::size_t length);

// Vector sums: 256-bit AVX2, and 512-bit AVX-512 with its dot-product
// instruction (VNNI).
std::uint32_t adler32_avx2(std::uint32_t adler, const unsigned char *data, std::size_t length);
std::uint32_t adler32_avx512(std::uint32_t adler, const unsigned char *data, std::size_t length);

} // namespace x86
