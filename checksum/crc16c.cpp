#include "crc16c.h"

#include <array>

#include "kernels.h"
#if defined(__x86_64__)
#include "x86/x86_kernels.h"
#elif defined(__aarch64__)
#include "arm64/kernel_lists.h"
#endif

// The augmented register R after a message M is (R0 * x^n + M) mod G, the
// direct-form register D is (D0 * x^n + M * x^16) mod G: so D = R * x^16 mod G
// holds after every byte if it holds at the start. That is what
// finalize_crc16c computes; the kernels run in the direct form, the usual
// form of fast CRCs, and update_crc16c converts at the boundaries. x^16 is
// invertible modulo G (G has the term 1), so the conversion back is exact.

namespace {

constexpr std::uint32_t polynomial = 0x1021;

// One step of the augmented division with a message bit of zero.
constexpr std::uint32_t shift_zero_bit(std::uint32_t reg)
{
    const std::uint32_t top = reg & 0x8000;
    reg = (reg << 1) & 0xFFFE;
    return top ? reg ^ polynomial : reg;
}

// Its inverse: a shifted register has bit 0 clear and 0x1021 has it set, so
// bit 0 tells whether the polynomial was added and bit 15 left.
constexpr std::uint32_t unshift_zero_bit(std::uint32_t reg)
{
    return (reg & 1) ? ((reg ^ polynomial) >> 1) | 0x8000 : reg >> 1;
}

// Direct-form tables: slices[k][n] = n * x^(16 + 8k) mod G, what the byte n
// followed by k zero bytes leaves in a register that was zero before it.
constexpr std::size_t slice_bytes = 16;

constexpr std::array<std::array<std::uint16_t, 256>, slice_bytes> make_slices()
{
    std::array<std::array<std::uint16_t, 256>, slice_bytes> slices{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t reg = n << 8;
        for (int bit = 0; bit < 8; ++bit)
            reg = shift_zero_bit(reg);
        slices[0][n] = static_cast<std::uint16_t>(reg);
    }
    for (std::size_t k = 1; k < slice_bytes; ++k)
        for (std::size_t n = 0; n < 256; ++n) {
            const std::uint32_t before = slices[k - 1][n];
            slices[k][n] = static_cast<std::uint16_t>(((before << 8) & 0xFFFF) ^ slices[0][before >> 8]);
        }
    return slices;
}

constexpr auto slices = make_slices();

// The augmented register of a direct-form one, R = D * x^-16 mod G, one
// table for each byte of D (the map is linear).
constexpr std::array<std::array<std::uint16_t, 256>, 2> make_augmented_of()
{
    std::array<std::array<std::uint16_t, 256>, 2> tables{};
    for (std::uint32_t n = 0; n < 256; ++n)
        for (std::uint32_t byte = 0; byte < 2; ++byte) {
            std::uint32_t reg = n << (8 * byte);
            for (int bit = 0; bit < 16; ++bit)
                reg = unshift_zero_bit(reg);
            tables[byte][n] = static_cast<std::uint16_t>(reg);
        }
    return tables;
}

constexpr auto augmented_of = make_augmented_of();

std::uint32_t augmented(std::uint32_t direct) { return augmented_of[1][direct >> 8] ^ augmented_of[0][direct & 0xFF]; }

constexpr std::array kernels{
#if defined(TARVO_KERNEL_CRC16_VPCLMUL)
    kernel{"avx512-vpclmul", x86::crc16_vpclmul, x86::has_vpclmul_avx512},
#endif
#if defined(TARVO_KERNEL_CRC16_VPCLMUL_AVX2)
    kernel{"avx2-vpclmul", x86::crc16_vpclmul_avx2, x86::has_vpclmul_avx2},
#endif
#if defined(TARVO_KERNEL_CRC16_PCLMUL)
    kernel{"pclmul", x86::crc16_pclmul, x86::has_pclmul},
#endif
#if defined(TARVO_KERNEL_CRC16C_PMULL_EOR3)
    kernel{"pmull-eor3", arm64::crc16c_pmull_eor3, arm64::has_pmull_eor3},
#endif
#if defined(TARVO_KERNEL_CRC16C_PMULL)
    kernel{"pmull", arm64::crc16c_pmull, arm64::has_pmull},
#endif
    kernel{"portable", crc16_kernels::portable, always_supported},
};

using chosen = chosen_kernel<kernels>;

} // namespace

std::uint32_t crc16_kernels::portable(std::uint32_t direct, const unsigned char *data, std::size_t length)
{
    for (; length >= slice_bytes; data += slice_bytes, length -= slice_bytes) {
        // Bytes 2 to 15 do not depend on the register: their share is summed
        // first, off the chain from one group to the next. The register
        // covers bytes 0 and 1.
        std::uint32_t rest = 0;
        for (std::size_t i = 2; i < slice_bytes; ++i)
            rest ^= slices[slice_bytes - 1 - i][data[i]];
        direct = slices[slice_bytes - 1][data[0] ^ (direct >> 8)] ^ slices[slice_bytes - 2][data[1] ^ (direct & 0xFF)] ^ rest;
    }
    for (std::size_t i = 0; i < length; ++i)
        direct = ((direct << 8) & 0xFFFF) ^ slices[0][(direct >> 8) ^ data[i]];
    return direct;
}

std::span<const kernel> crc16_kernels::list() { return kernels; }

void crc16_kernels::use(kernel_function *function) { chosen::use(function); }

std::uint32_t update_crc16c(const unsigned char *data, std::int32_t length, std::uint32_t reg)
{
    if (length <= 0)
        return reg;
    return augmented(chosen::run(finalize_crc16c(reg), data, static_cast<std::size_t>(length)));
}

std::uint32_t finalize_crc16c(std::uint32_t reg)
{
    // reg * x^16 mod G, the sixteen zero-bit steps taken a byte of reg at a
    // time. The first bit step would drop bits 16-31, should a caller leave
    // any there; so does the mask.
    reg &= 0xFFFF;
    return slices[1][reg >> 8] ^ slices[0][reg & 0xFF];
}
