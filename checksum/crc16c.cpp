#include "crc16c.h"

#include "folding.h"
#include "kernels.h"

namespace {

using tarvo::engines::folding::crc16_spi_fujitsu;

// x^-16 mod G, for taking a direct register back to the augmented one. G
// has the term 1, so x is invertible: G = x * Q + 1 makes Q = (G - 1) / x
// its inverse.
constexpr std::uint64_t inverse_x =
    ((std::uint64_t{1} << crc16_spi_fujitsu::width | crc16_spi_fujitsu::polynomial) ^ 1) >> 1;
static_assert(crc16_spi_fujitsu::multiply_mod(inverse_x, 2) == 1);
constexpr auto x_pow_minus_16 = static_cast<crc16_spi_fujitsu::word>(
    tarvo::engines::folding::power_mod(inverse_x, 16, crc16_spi_fujitsu::polynomial, crc16_spi_fujitsu::width));

// The product with x^-16 is linear in the register: the sum of the products
// of its two bytes, each from a table of 256.
struct unfinish_tables {
    crc16_spi_fujitsu::word high[256], low[256];
};
constexpr unfinish_tables make_unfinish_tables()
{
    unfinish_tables t{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        t.high[byte] = crc16_spi_fujitsu::multiply_mod(static_cast<crc16_spi_fujitsu::word>(byte << 8), x_pow_minus_16);
        t.low[byte] = crc16_spi_fujitsu::multiply_mod(static_cast<crc16_spi_fujitsu::word>(byte), x_pow_minus_16);
    }
    return t;
}
constexpr unfinish_tables unfinish = make_unfinish_tables();
// Moved over two zero bytes, the register is the direct one again.
static_assert(crc16_spi_fujitsu::shift_zero_bytes(unfinish.high[0x12] ^ unfinish.low[0x34], 2) == 0x1234);

// Under six bytes no input reaches a kernel (kernels.h takes four or more
// past the last two): their steps are kept apart, so that the path of the
// longer ones is a few steps around the kernel's call.
std::uint32_t update_few(const unsigned char *data, std::int32_t length, std::uint32_t reg)
{
    using namespace tarvo::engines;
    if (length <= 0)
        return reg;
    // The first bit step drops bits 16-31, should a caller leave any there.
    reg &= 0xFFFF;
    const auto n = static_cast<std::size_t>(length);
    if (n == 1)
        return slicing::crc16_spi_fujitsu.at[0][reg >> 8] ^ ((reg & 0xFF) << 8 | data[0]);
    return crc16_spi_fujitsu_kernels::run(crc16_spi_fujitsu_finished(reg), data, n - 2) ^
           (std::uint32_t{data[n - 2]} << 8 | data[n - 1]);
}

} // namespace

// The kernels run the common (direct) form D, where each message byte
// enters at the top and is divided through at once; F(A) = A * x^16 mod G
// is the direct register that the augmented register A stands for. After
// the bytes M the augmented register is F^-1 of the direct register after M
// from F(A); equally, with M = M1 L, L the last two bytes, it is the direct
// register after M1 from F(A) plus L: both are A * x^(8n) + M1 * x^16 + L
// mod G, and L is below x^16. The second spares two lookups on the chain of
// chained calls, but leaves the kernel a partial block where the input is
// whole blocks: those take the first from two blocks on (a single block
// gains less than the lookups cost). finalize_crc16c (crc16c.h) is F, and
// crc16_spi_fujitsu_finished drops bits 16-31 of the register, should a
// caller leave any there.
std::uint32_t update_crc16c(const unsigned char *data, std::int32_t length, std::uint32_t reg)
{
    using namespace tarvo::engines;
    if (length < 6) [[unlikely]]
        return update_few(data, length, reg);
    const auto n = static_cast<std::size_t>(length);
    const std::uint32_t direct_before = crc16_spi_fujitsu_finished(reg);
    if (n % 16 == 0 && n > 16) {
        const std::uint32_t direct = crc16_spi_fujitsu_kernels::run(direct_before, data, n);
        return unfinish.high[direct >> 8] ^ unfinish.low[direct & 0xFF];
    }
    const std::uint32_t last_two = std::uint32_t{data[n - 2]} << 8 | data[n - 1];
    return crc16_spi_fujitsu_kernels::run(direct_before, data, n - 2) ^ last_two;
}
