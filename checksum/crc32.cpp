#include "crc32.h"

#include <array>

#include "crc32_table.h"
#include "kernels.h"
#if defined(__x86_64__)
#include "x86/x86_kernels.h"
#elif defined(__aarch64__)
#include "arm64/kernel_lists.h"
#endif

namespace {

constexpr auto crc_table = crc32_definition::make_table();

// Slicing: slices[k][n] is what the byte n, followed by k zero bytes, leaves
// in a register that was zero before it. The bytes of a 16-byte group then
// enter the register independently: the first with slices[15], the last with
// slices[0].
constexpr std::size_t slice_bytes = 16;

constexpr std::array<std::array<std::uint32_t, 256>, slice_bytes> make_slices()
{
    std::array<std::array<std::uint32_t, 256>, slice_bytes> slices{};
    slices[0] = crc_table;
    for (std::size_t k = 1; k < slice_bytes; ++k)
        for (std::size_t n = 0; n < 256; ++n)
            slices[k][n] = crc_table[slices[k - 1][n] & 0xFF] ^ (slices[k - 1][n] >> 8);
    return slices;
}

constexpr auto slices = make_slices();

// Byte by byte, so the result is the same on every byte order.
std::uint32_t load_little_endian(const unsigned char *at)
{
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

constexpr std::array kernels{
#if defined(TARVO_KERNEL_CRC32_VPCLMUL)
    kernel{"avx512-vpclmul", x86::crc32_vpclmul, x86::has_vpclmul_avx512},
#endif
#if defined(TARVO_KERNEL_CRC32_VPCLMUL_AVX2)
    kernel{"avx2-vpclmul", x86::crc32_vpclmul_avx2, x86::has_vpclmul_avx2},
#endif
#if defined(TARVO_KERNEL_CRC32_PCLMUL)
    kernel{"pclmul", x86::crc32_pclmul, x86::has_pclmul},
#endif
#if defined(TARVO_KERNEL_CRC32_PMULL_EOR3)
    kernel{"pmull-eor3", arm64::crc32_pmull_eor3, arm64::has_pmull_crc32_eor3},
#endif
#if defined(TARVO_KERNEL_CRC32_PMULL)
    kernel{"pmull", arm64::crc32_pmull, arm64::has_pmull_crc32},
#endif
    kernel{"portable", crc32_kernels::portable, always_supported},
};

using chosen = chosen_kernel<kernels>;

} // namespace

std::uint32_t crc32_kernels::portable(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    for (; length >= slice_bytes; data += slice_bytes, length -= slice_bytes) {
        // Bytes 4 to 15 do not depend on the register: their share is summed
        // first, off the chain from one group to the next. The register
        // covers bytes 0 to 3.
        std::uint32_t rest = 0;
        for (std::size_t i = 4; i < slice_bytes; ++i)
            rest ^= slices[slice_bytes - 1 - i][data[i]];
        const std::uint32_t first = load_little_endian(data) ^ reg;
        reg = (slices[slice_bytes - 1][first & 0xFF] ^ slices[slice_bytes - 2][(first >> 8) & 0xFF]) ^
              (slices[slice_bytes - 3][(first >> 16) & 0xFF] ^ slices[slice_bytes - 4][first >> 24]) ^ rest;
    }
    for (std::size_t i = 0; i < length; ++i)
        reg = crc_table[(reg ^ data[i]) & 0xFF] ^ (reg >> 8);
    return reg;
}

std::span<const kernel> crc32_kernels::list() { return kernels; }

void crc32_kernels::use(kernel_function *function) { chosen::use(function); }

std::uint32_t update_crc32(const unsigned char *data, std::int32_t length, std::uint32_t crc)
{
    if (length <= 0)
        return crc;
    // The register is kept inverted between calls, so chained calls undo the
    // previous call's final inversion here.
    return ~chosen::run(~crc, data, static_cast<std::size_t>(length));
}
