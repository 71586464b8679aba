#pragma once
// The 64-bit RISC-V page: the run-time checks that this CPU and its kernel
// offer the vector extension and the bit manipulation that CRC folding
// needs, the kernels' entry points, each built in its own unit with the
// flags CMakeLists.txt gives it, and the lists the engines choose from,
// best first (../this_cpu.h). Contracts as in ../kernels.h. A kernel whose
// unit the compiler could not build (its flags refused) is left out of its
// list: TARVO_KERNEL_<unit> tells which were built.
//
// The auxiliary vector's HWCAP bits name the single-letter extensions, V
// among them. Zbc, the carry-less multiplication, and Zbb have no bit
// there: Linux reports them only through the riscv_hwprobe system call
// (since Linux 6.4; Zbb since 6.5, Zbc since 6.8). Where that call fails,
// as on older kernels and under qemu-user, or does not name both, the
// folding kernels are not chosen.

#include <array>
#include <cstddef>
#include <cstdint>

#include "crc_family.h"
#include "dispatch.h"
#include "kernels.h"

#if !defined(__riscv) || __riscv_xlen != 64
#error "the riscv64 kernels are built for 64-bit RISC-V only (checksum/CMakeLists.txt chooses the folder)"
#endif

#include <sys/auxv.h>
#include <unistd.h>

namespace tarvo::engines {

// The description of a CPU that the kernels' checks read (../dispatch.h):
// the HWCAP bits and riscv_hwprobe's answer for the extensions beyond IMA
// (0 where the call failed).
struct cpu {
    unsigned long hwcap;
    std::uint64_t ima_ext_0;
};

namespace riscv64 {

// The HWCAP bit of a single-letter extension is its letter's place in the
// alphabet (<asm/hwcap.h>, fixed by the kernel's ABI). Linux sets V for
// the ratified vector extension (1.0) only (older drafts have names of their
// own), and only where it saves the vector registers itself.
enum hwcap : unsigned long {
    hwcap_v = 1UL << ('V' - 'A'),
};

// The kernels' checks, pure functions of the description.
constexpr bool has_vector(const cpu &c) { return (c.hwcap & hwcap_v) == hwcap_v; }

// The riscv_hwprobe system call and the one key asked of it (<asm/hwprobe.h>,
// fixed by the kernel's ABI; the system's headers may be older). It fills
// in the value of each key it knows, and sets the key of any other to -1.
namespace hwprobe {
inline constexpr long system_call = 258;
struct pair {
    std::int64_t key;
    std::uint64_t value;
};
inline constexpr std::int64_t ima_ext_0 = 4; // the extensions beyond IMA
inline constexpr std::uint64_t ext_zbb = std::uint64_t{1} << 4, ext_zbc = std::uint64_t{1} << 7;
} // namespace hwprobe

constexpr bool has_zbc_zbb(const cpu &c)
{
    constexpr std::uint64_t needed = hwprobe::ext_zbb | hwprobe::ext_zbc;
    return (c.ima_ext_0 & needed) == needed;
}

// The kernels, of the form of ../dispatch.h. Adler-32: vector sums of
// bytes in 16-bit and 32-bit lanes.
kernel_function adler32_rvv;

// The CRC families' folding kernels (../crc_family.h), both orders in one
// unit: 128-bit blocks as pairs of words, multiplied with clmul and clmulh.
crc_family_function crc_reflected_zbc, crc_normal_zbc;

} // namespace riscv64

// This CPU: its HWCAP bits, and its extensions on every processor of the
// system (no CPU set given) as riscv_hwprobe reports them. Through the C
// library's syscall(), which a test library may stand in for.
inline cpu this_cpu()
{
    riscv64::hwprobe::pair ask{riscv64::hwprobe::ima_ext_0, 0};
    const bool answered = syscall(riscv64::hwprobe::system_call, &ask, std::size_t{1}, std::size_t{0}, nullptr, 0u) == 0 &&
                          ask.key == riscv64::hwprobe::ima_ext_0;
    return {getauxval(AT_HWCAP), answered ? ask.value : 0};
}

namespace architecture {
// The CRC families, for every CRC; where none runs, the tables serve. Each
// takes 4 bytes or more.
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC_FAMILY_ZBC> crc_reflected{{
    TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_ZBC, crc_family_kernel{"zbc", riscv64::crc_reflected_zbc, riscv64::has_zbc_zbb, 4})
}};
inline constexpr std::array<crc_family_kernel, TARVO_KERNEL_CRC_FAMILY_ZBC> crc_normal{{
    TARVO_IF_BUILT(TARVO_KERNEL_CRC_FAMILY_ZBC, crc_family_kernel{"zbc", riscv64::crc_normal_zbc, riscv64::has_zbc_zbb, 4})
}};

// Adler-32; the engine appends its portable kernel (../kernels.cpp).
inline constexpr std::array<kernel, TARVO_KERNEL_ADLER32_RVV>
    adler32{{
        TARVO_IF_BUILT(TARVO_KERNEL_ADLER32_RVV, kernel{"rvv", riscv64::adler32_rvv, riscv64::has_vector})
    }};

} // namespace architecture

} // namespace tarvo::engines
