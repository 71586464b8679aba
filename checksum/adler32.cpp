#include "adler32.h"

#include <algorithm>
#include <array>

#include "adler32_bounds.h"
#include "kernels.h"
#ifdef CHECKSUM_X86_KERNELS
#include "x86/x86_kernels.h"
#endif

namespace {

using adler32_bounds::modulus;

constexpr std::array kernels{
#ifdef CHECKSUM_X86_KERNELS
    kernel{"avx512", x86::adler32_avx512, x86::has_avx512_vnni},
    kernel{"avx2", x86::adler32_avx2, x86::has_avx2},
#endif
    kernel{"portable", adler32_kernels::portable, always_supported},
};

using chosen = chosen_kernel<kernels>;

} // namespace

std::uint32_t adler32_kernels::portable(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    while (length > 0) {
        std::size_t run = std::min(length, adler32_bounds::longest_run);
        length -= run;
        // Eight bytes at a time: B gains eight times A and the bytes weighted
        // 8 down to 1, A the plain sum, which keeps the additions apart.
        for (; run >= 8; run -= 8, data += 8) {
            b += 8 * a + 8u * data[0] + 7u * data[1] + 6u * data[2] + 5u * data[3] + 4u * data[4] + 3u * data[5] +
                 2u * data[6] + data[7];
            a += 0u + data[0] + data[1] + data[2] + data[3] + data[4] + data[5] + data[6] + data[7];
        }
        for (; run > 0; --run) {
            a += *data++;
            b += a;
        }
        a %= modulus;
        b %= modulus;
    }
    return (b << 16) | a;
}

std::span<const kernel> adler32_kernels::list() { return kernels; }

void adler32_kernels::use(kernel_function *function) { chosen::use(function); }

std::uint32_t update_adler32(const unsigned char *data, std::int32_t length, std::uint32_t adler)
{
    if (length <= 0)
        return adler;
    // Reducing the halves first gives what reducing them with the first byte
    // gives, and lets the kernels count on halves below the modulus.
    const std::uint32_t reduced = (adler >> 16) % modulus << 16 | (adler & 0xFFFF) % modulus;
    return chosen::run(reduced, data, static_cast<std::size_t>(length));
}
