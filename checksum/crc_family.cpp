// The model of any CRC (crc_family.h): its slicing tables, folding constants
// and powers of x, all derived here at run time from the polynomial, in a
// few thousand steps of the shift register; the portable kernels; and the
// choice of folding kernel for this CPU, made once.
#include "crc_family.h"

#include <atomic>

#include "little_endian.h"
#include "this_cpu.h"

namespace tarvo::engines {

namespace {

// Eight bytes with the first byte highest.
std::uint64_t load_big_endian(const unsigned char *at)
{
    return __builtin_bswap64(load_little_endian<std::uint64_t>(at));
}

// The generator in the 64-bit form: G * x^(64 - w), x^64 implied.
std::uint64_t generator_64(const crc_model &model)
{
    return model.generator << (64 - model.width);
}

// One message bit into the register, in the family's form.
std::uint64_t reflected_bit(std::uint64_t reg, unsigned bit, std::uint64_t reflected_generator)
{
    const bool feedback = (reg ^ bit) & 1;
    reg >>= 1;
    return feedback ? reg ^ reflected_generator : reg;
}

std::uint64_t normal_bit(std::uint64_t reg, unsigned bit, std::uint64_t generator)
{
    const bool feedback = ((reg >> 63) ^ bit) & 1;
    reg <<= 1;
    return feedback ? reg ^ generator : reg;
}

// at[0][n] from the byte's eight bits, then at[k][n] as at[k - 1][n] moved
// over one more zero byte, which is a lookup in at[0].
void make_slices(crc_model &model)
{
    const std::uint64_t generator = generator_64(model);
    const std::uint64_t reflected_generator = folding::reflect(generator, 64);
    for (unsigned n = 0; n < 256; ++n) {
        std::uint64_t reg = 0;
        for (unsigned i = 0; i < 8; ++i)
            reg = model.reflected ? reflected_bit(reg, (n >> i) & 1, reflected_generator)
                                  : normal_bit(reg, (n >> (7 - i)) & 1, generator);
        model.slices[0][n] = reg;
    }
    for (unsigned k = 1; k < 8; ++k)
        for (unsigned n = 0; n < 256; ++n) {
            const std::uint64_t before = model.slices[k - 1][n];
            model.slices[k][n] = model.reflected ? (before >> 8) ^ model.slices[0][before & 0xFF]
                                                 : (before << 8) ^ model.slices[0][before >> 56];
        }
}

// The folding constants, from x^n mod G' for the n they need, found on one
// walk of n upwards, reflected only where kept (folding.h has the
// mathematics of a fold).
//
// Normal order: a block is loaded with its bytes reversed, bit k the
// coefficient of x^k, H the high half; products are exact, so the multiplier
// for x^k is x^k mod G'. The last block B leaves B * x^64 = H * x^128 +
// L * x^64 mod G', T of 128 bits; with mu = floor(x^128 / G') = x^64 + mu',
// the quotient is q = T1 + floor(T1 * mu' / x^64) (T1 the high half) and the
// remainder the low half of T + q * G'.
//
// Reflected order: a block is used as loaded, H the low half, and a product
// of reflected operands comes out as a * b * x, so the multiplier for x^k is
// x^(k-1) mod G', reflected. Then mu2 = floor(x^127 / G'), of degree 63,
// gives q = floor(T1 * mu2 / x^63) (exact, as deg T < 128) straight from
// the product's low half; and q * G' mod x^64 is q * P' * x + q * p0, where
// G' = x^64 + P' * x + p0: the product with P' reflected, and q itself where
// G' is odd.
void make_fold_constants(crc_model &model)
{
    const std::uint64_t generator = generator_64(model);
    // The multiplier for x^k is x^(k - shift) mod G'.
    const unsigned shift = model.reflected ? 1 : 0;
    crc_fold_constants &k = model.fold;

    // Each power wanted and where it goes, in increasing order: the low
    // half of a block in the register is L for the normal order and H for
    // the reflected one.
    struct wanted {
        unsigned n;
        std::uint64_t *slot;
    };
    wanted powers[2 * fold_farthest + 2 * (fold_farthest + 1) + 1];
    std::size_t count = 0;
    const auto want = [&](unsigned n, std::uint64_t *slot) {
        std::size_t at = count++;
        for (; at > 0 && powers[at - 1].n > n; --at)
            powers[at] = powers[at - 1];
        powers[at] = {n, slot};
    };
    // Distance 0 leaves its block as it is: zero multipliers.
    k.by_blocks[fold_index(0)] = {0, 0};
    for (unsigned blocks = 1; blocks <= fold_farthest; ++blocks) {
        const unsigned distance = 128 * blocks;
        folding::multipliers &by = k.by_blocks[fold_index(blocks)];
        want(distance - shift, model.reflected ? &by.high : &by.low);
        want(distance + 64 - shift, model.reflected ? &by.low : &by.high);
    }
    for (unsigned blocks = 0; blocks <= fold_farthest; ++blocks) {
        const unsigned distance = 128 * blocks + 64;
        folding::multipliers &by = k.reducing[fold_index(blocks)];
        want(distance - shift, model.reflected ? &by.high : &by.low);
        want(distance + 64 - shift, model.reflected ? &by.low : &by.high);
    }
    want(128 - shift, &k.reduce);

    // One walk of x^n mod G' upwards.
    std::uint64_t power = 1;
    unsigned n = 0;
    for (std::size_t i = 0; i < count; ++i) {
        for (; n < powers[i].n; ++n)
            power = folding::times_x_mod(power, generator, 64);
        *powers[i].slot = model.reflected ? folding::reflect(power, 64) : power;
    }
    if (model.reflected) {
        k.barrett_quotient = folding::reflect(folding::divide_x_pow(127, generator, 64).quotient, 64);
        k.barrett_generator = folding::reflect(generator >> 1, 64);
        k.generator_odd = (generator & 1) ? ~std::uint64_t{0} : 0;
    } else {
        k.barrett_quotient = folding::divide_x_pow(128, generator, 64).quotient; // mu', x^64 dropped
        k.barrett_generator = generator;
        k.generator_odd = 0;
    }
}

// x^(8 * 2^k) mod G, by squaring from x^8.
void make_zero_bytes_powers(crc_model &model)
{
    const std::uint64_t x = folding::times_x_mod(1, model.generator, model.width);
    std::uint64_t power = folding::power_mod(x, 8, model.generator, model.width);
    for (auto &entry : model.zero_bytes_powers) {
        entry = power;
        power = folding::multiply_mod(power, power, model.generator, model.width);
    }
}

// The kernel of each order on this CPU, this CPU described once, at the
// first model of that order: concurrent first calls all store the same entry. (Atomics
// rather than function-local statics: those would make the library call
// the C++ run-time's guards.)
const crc_family_kernel *chosen_kernel_of(bool reflected)
{
    static const crc_family_kernel unknown{"", nullptr, nullptr, 0};
    static std::atomic<const crc_family_kernel *> chosen[2] = {&unknown, &unknown};
    std::atomic<const crc_family_kernel *> &of_order = chosen[reflected ? 1 : 0];
    const crc_family_kernel *kernel = of_order.load(std::memory_order_relaxed);
    if (kernel == &unknown) {
        const crc_family_kernels list = crc_kernels_of(reflected);
        const std::size_t first = first_supported(list, this_cpu());
        kernel = first < list.size() ? &list[first] : nullptr;
        of_order.store(kernel, std::memory_order_relaxed);
    }
    return kernel;
}

} // namespace

void make_crc_model(crc_model &model, unsigned width, std::uint64_t generator, bool reflected, bool use_kernel)
{
    model.width = width;
    model.generator = generator & folding::low_bits(width);
    model.reflected = reflected;
    make_slices(model);
    make_fold_constants(model);
    make_zero_bytes_powers(model);
    const crc_family_kernel *kernel = use_kernel ? chosen_kernel_of(reflected) : nullptr;
    model.kernel = kernel ? kernel->run : nullptr;
    model.kernel_from = kernel ? kernel->from : ~std::size_t{0};
    model.kernel_name = kernel ? kernel->name : "portable";
}

// Eight bytes a step: the register enters the first eight (it stands where
// the message bits of the same powers of x stand), and each byte of the sum
// moves through its table by the bytes after it.
std::uint64_t crc_reflected_slice(const crc_model &model, std::uint64_t reg, const unsigned char *data,
                                  std::size_t length)
{
    const auto &at = model.slices;
    for (; length >= 8; data += 8, length -= 8) {
        const std::uint64_t sum = reg ^ load_little_endian<std::uint64_t>(data);
        reg = (at[7][sum & 0xFF] ^ at[6][(sum >> 8) & 0xFF] ^ at[5][(sum >> 16) & 0xFF] ^ at[4][(sum >> 24) & 0xFF]) ^
              (at[3][(sum >> 32) & 0xFF] ^ at[2][(sum >> 40) & 0xFF] ^ at[1][(sum >> 48) & 0xFF] ^ at[0][sum >> 56]);
    }
    for (; length > 0; ++data, --length)
        reg = (reg >> 8) ^ at[0][(reg ^ *data) & 0xFF];
    return reg;
}

std::uint64_t crc_normal_slice(const crc_model &model, std::uint64_t reg, const unsigned char *data,
                               std::size_t length)
{
    const auto &at = model.slices;
    for (; length >= 8; data += 8, length -= 8) {
        const std::uint64_t sum = reg ^ load_big_endian(data);
        reg = (at[7][sum >> 56] ^ at[6][(sum >> 48) & 0xFF] ^ at[5][(sum >> 40) & 0xFF] ^ at[4][(sum >> 32) & 0xFF]) ^
              (at[3][(sum >> 24) & 0xFF] ^ at[2][(sum >> 16) & 0xFF] ^ at[1][(sum >> 8) & 0xFF] ^ at[0][sum & 0xFF]);
    }
    for (; length > 0; ++data, --length)
        reg = (reg << 8) ^ at[0][(reg >> 56) ^ *data];
    return reg;
}

crc_family_kernels crc_kernels_of(bool reflected)
{
    if (reflected)
        return {architecture::crc_reflected.data(), architecture::crc_reflected.size()};
    return {architecture::crc_normal.data(), architecture::crc_normal.size()};
}

} // namespace tarvo::engines
