#pragma once
// What decides which x86 kernels run: a description of the CPU, the pure
// functions from it to the kernels that run well there, and this CPU's
// description. Apart from the page (cpu.h), so that tests can give the
// functions CPUs other than this one.

#include <cpuid.h>

namespace tarvo::engines {

// What the choice of kernels depends on (../dispatch.h): the maker, the
// family and model (CPUID leaf 1, with the extended fields added as the
// vendors define), and the instruction sets that the CPU and its OS support.
struct cpu {
    bool intel;
    unsigned family, model;
    bool pclmul, ssse3, sse41, sse42, avx2, vpclmulqdq;
    bool avx512;      // F, BW and VL, with the OS saving their registers
    bool avx512_vnni; // the dot product of bytes
    bool avx512_vbmi; // the permutation of bytes across a vector
};

namespace x86 {

// Whether 512-bit vectors leave the rest of the program at full speed. The
// Intel cores before Ice Lake that have AVX-512 lower the clock of the whole
// core for a while after such instructions, which slows the caller's own
// code more than a checksum of a few KiB gains: Skylake-SP, Cascade Lake and
// Cooper Lake (model 0x55), Cannon Lake (0x66), Knights Landing (0x57) and
// Knights Mill (0x85). From Ice Lake on, and on AMD's Zen 4 and 5, they cost
// no clock.
constexpr bool wide_vectors_pay(const cpu &c)
{
    if (!c.intel || c.family != 6)
        return true;
    switch (c.model) {
    case 0x55:
    case 0x57:
    case 0x66:
    case 0x85:
        return false;
    default:
        return true;
    }
}

// The kernels that run, and run well, on a CPU: pure functions of its
// description, so that a table of CPUs tests them (kernels_test).
constexpr bool runs_pclmul(const cpu &c) { return c.pclmul && c.sse41; }
constexpr bool runs_vpclmul_avx2(const cpu &c) { return runs_pclmul(c) && c.avx2 && c.vpclmulqdq; }
constexpr bool runs_vpclmul_avx512(const cpu &c)
{
    return runs_pclmul(c) && c.vpclmulqdq && c.avx512 && c.avx512_vbmi && wide_vectors_pay(c);
}
// CRC-32C's own instruction (SSE4.2's CRC32), alone or beside the folding.
constexpr bool runs_crc32c_sse42(const cpu &c) { return c.sse42; }
constexpr bool runs_crc32c_pclmul(const cpu &c) { return runs_pclmul(c) && c.sse42; }
constexpr bool runs_crc32c_vpclmul_avx2(const cpu &c) { return runs_vpclmul_avx2(c) && c.sse42; }
constexpr bool runs_crc32c_vpclmul_avx512(const cpu &c) { return runs_vpclmul_avx512(c) && c.sse42; }
constexpr bool runs_adler32_ssse3(const cpu &c) { return c.ssse3; }
constexpr bool runs_adler32_avx2(const cpu &c) { return c.avx2; }
constexpr bool runs_adler32_avx512(const cpu &c) { return c.avx512 && c.avx512_vnni && wide_vectors_pay(c); }

} // namespace x86

// This CPU. __builtin_cpu_supports also checks that the OS saves the AVX
// and AVX-512 registers (XGETBV) before it reports those features.
// __builtin_cpu_init makes the checks valid even before the run-time
// library's own initialisation, should a kernel be chosen from a static
// constructor.
inline cpu this_cpu()
{
    __builtin_cpu_init();
    cpu c{};
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // "GenuineIntel", in the order EBX, EDX, ECX.
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx))
        c.intel = ebx == 0x756E6547 && edx == 0x49656E69 && ecx == 0x6C65746E;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        const unsigned family = (eax >> 8) & 0xF, model = (eax >> 4) & 0xF;
        c.family = family == 0xF ? family + ((eax >> 20) & 0xFF) : family;
        c.model = family == 6 || family == 0xF ? model + ((eax >> 12) & 0xF0) : model;
    }
    c.pclmul = __builtin_cpu_supports("pclmul");
    c.ssse3 = __builtin_cpu_supports("ssse3");
    c.sse41 = __builtin_cpu_supports("sse4.1");
    c.sse42 = __builtin_cpu_supports("sse4.2");
    c.avx2 = __builtin_cpu_supports("avx2");
    c.vpclmulqdq = __builtin_cpu_supports("vpclmulqdq");
    c.avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl");
    c.avx512_vnni = __builtin_cpu_supports("avx512vnni");
    c.avx512_vbmi = __builtin_cpu_supports("avx512vbmi");
    return c;
}

} // namespace tarvo::engines
