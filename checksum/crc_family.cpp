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

// The lists a model chooses from: its family's, one for each order, and
// CRC-32C's for the models of CRC-32C's width, polynomial and bit order
// (whatever their initial value and final XOR), which some processors run
// with instructions of their own.
enum kernel_list : unsigned { normal_family, reflected_family, crc32c_own, lists };

kernel_list list_for(unsigned width, std::uint64_t generator, bool reflected)
{
    if (reflected && width == folding::crc32c::width && generator == folding::crc32c::polynomial)
        return crc32c_own;
    return reflected ? reflected_family : normal_family;
}

crc_family_kernels kernels_of(kernel_list list)
{
    return list == crc32c_own ? crc32c_kernels() : crc_kernels_of(list == reflected_family);
}

// The kernel of each list on this CPU, this CPU described once, at the
// first model of that list: concurrent first calls all store the same
// entry. (Atomics rather than function-local statics: those would make the
// library call the C++ run-time's guards.)
const crc_family_kernel *chosen_kernel_of(kernel_list list)
{
    static const crc_family_kernel unknown{"", nullptr, nullptr, 0};
    static std::atomic<const crc_family_kernel *> chosen[lists] = {&unknown, &unknown, &unknown};
    std::atomic<const crc_family_kernel *> &of_list = chosen[list];
    const crc_family_kernel *kernel = of_list.load(std::memory_order_relaxed);
    if (kernel == &unknown) {
        const crc_family_kernels kernels = kernels_of(list);
        const std::size_t first = first_supported(kernels.list, kernels.count, this_cpu_keeping_errno());
        kernel = first < kernels.count ? &kernels.list[first] : nullptr;
        of_list.store(kernel, std::memory_order_relaxed);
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
    model.fold = fold_constants(width, model.generator, reflected);
    make_zero_bytes_powers(model);
    const crc_family_kernel *kernel =
        use_kernel ? chosen_kernel_of(list_for(width, model.generator, reflected)) : nullptr;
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
