// The functions of tarvo/checksum.h: the framing around the kernels that
// tarvo's engines run (checksum/), and the combination of two checksums.
#include "tarvo/checksum.h"

#include "adler32_runs.h"
#include "crc16c.h"
#include "folding.h"
#include "kernels.h"

using namespace tarvo::engines;

namespace {

// The header's compile-time forms start from the engines' definitions.
static_assert(tarvo::detail::crc32_polynomial == folding::crc32::polynomial);
static_assert(tarvo::detail::crc16_polynomial == folding::crc16_spi_fujitsu::polynomial);
static_assert(tarvo::detail::adler32_modulus == adler32_runs::modulus);

// The bytes as the engines take them. The functions below call each
// engine's `run` (kernels.h), as its public function does: any size.
const unsigned char *bytes(const void *data)
{
    return static_cast<const unsigned char *>(data);
}

using crc16_math = folding::crc16_spi_fujitsu;

// The CRC-16 of no bytes: the preset, finished. The header's default start.
constexpr std::uint32_t crc16_empty = crc16_math::shift_zero_bytes(crc16_spi_fujitsu_preset, 2);
static_assert(crc16_empty == tarvo::crc16(std::string_view{}));

crc16_math::word low16(std::uint32_t value)
{
    return static_cast<crc16_math::word>(value & 0xFFFF);
}

} // namespace

std::uint32_t tarvo::crc32(const void *data, std::size_t size, std::uint32_t crc) noexcept
{
    // The kernels take the register, the complement of the finished value.
    return ~crc32_kernels::run(~crc, bytes(data), size);
}

std::uint32_t tarvo::adler32(const void *data, std::size_t size, std::uint32_t adler) noexcept
{
    return adler32_kernels::run(adler, bytes(data), size);
}

// The finished CRC-16 is the register of the common (direct) form that the
// kernels run: it goes in and comes out as it is.
std::uint32_t tarvo::crc16(const void *data, std::size_t size, std::uint32_t crc) noexcept
{
    return crc16_spi_fujitsu_kernels::run(crc & 0xFFFF, bytes(data), size);
}

// CRC(A B) = CRC(A) * x^(8 |B|) + CRC(B) mod G: the start value and the
// final XOR of A's share and of B's cancel. The math layer's CRC-32 words
// are reflected, as the values are.
std::uint32_t tarvo::crc32_combine(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t length_b) noexcept
{
    return folding::crc32::shift_zero_bytes(crc_a, length_b) ^ crc_b;
}

// Without a final XOR, B's CRC holds the start value moved over B, which A's
// CRC moved over B replaces: CRC(A B) = (CRC(A) + init) * x^(8 |B|) + CRC(B).
std::uint32_t tarvo::crc16_combine(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t length_b) noexcept
{
    return crc16_math::shift_zero_bytes(low16(crc_a ^ crc16_empty), length_b) ^ low16(crc_b);
}

// With n = |B| and the sums of A and of B (A's starting at 1, B's at 1 and 0):
// a = a_A + a_B - 1, and b = b_A + b_B + n * (a_A - 1), each byte of B adding
// a_A - 1 more to b than it did in B alone; all modulo 65521.
std::uint32_t tarvo::adler32_combine(std::uint32_t adler_a, std::uint32_t adler_b, std::uint64_t length_b) noexcept
{
    constexpr std::uint64_t modulus = adler32_runs::modulus;
    const std::uint64_t n = length_b % modulus;
    const std::uint64_t a_a = adler_a & 0xFFFF, b_a = adler_a >> 16;
    const std::uint64_t a_b = adler_b & 0xFFFF, b_b = adler_b >> 16;
    const std::uint64_t a = (a_a + a_b + modulus - 1) % modulus;
    const std::uint64_t b = (b_a + b_b + n * a_a + modulus - n) % modulus;
    return static_cast<std::uint32_t>(b << 16 | a);
}

// The names that zlib.h's macros give crc32_combine and adler32_combine
// (tarvo/checksum.h).
std::uint32_t tarvo::crc32_combine64(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t length_b) noexcept
{
    return crc32_combine(crc_a, crc_b, length_b);
}

std::uint32_t tarvo::adler32_combine64(std::uint32_t adler_a, std::uint32_t adler_b, std::uint64_t length_b) noexcept
{
    return adler32_combine(adler_a, adler_b, length_b);
}
