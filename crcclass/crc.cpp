// The engine of tarvo/crc.h: the framing of a CRC's parameters around the
// kernels of its family (checksum/crc_family.h): the initial register, the
// reflection and final XOR of the output, and their undoing for a CRC
// passed back in.
#include "tarvo/crc.h"

#include <stdexcept>

#include "crc_family.h"

namespace tarvo {

namespace {

using engines::crc_model;

const unsigned char *bytes(const void *data)
{
    return static_cast<const unsigned char *>(data);
}

// The register in the family's form (crc_family.h) of a register value in
// the normal orientation, and back.
std::uint64_t to_family(const crc_parameters &p, std::uint64_t value)
{
    return p.refin ? detail::crc_reflect(value, p.width) : value << (64 - p.width);
}

std::uint64_t from_family(const crc_parameters &p, std::uint64_t reg)
{
    return p.refin ? detail::crc_reflect(reg, p.width) : reg >> (64 - p.width);
}

// The finished CRC of a register in the family's form. Where refin equals
// refout the register is already in the output's orientation: no bits to
// reverse.
std::uint64_t finish(const crc_parameters &p, std::uint64_t reg)
{
    std::uint64_t value = 0;
    if (p.refin == p.refout)
        value = p.refin ? reg : reg >> (64 - p.width);
    else if (p.refout)
        value = detail::crc_reflect(from_family(p, reg), p.width);
    else
        value = from_family(p, reg);
    return value ^ p.xorout;
}

// The register in the family's form of a finished CRC.
std::uint64_t unfinish(const crc_parameters &p, std::uint64_t crc)
{
    const std::uint64_t value = (crc ^ p.xorout) & detail::crc_mask(p.width);
    if (p.refin == p.refout)
        return p.refin ? value : value << (64 - p.width);
    return to_family(p, p.refout ? detail::crc_reflect(value, p.width) : value);
}

crc_parameters within_width(crc_parameters p)
{
    if (p.width < 1 || p.width > 64)
        throw std::invalid_argument("tarvo::crc_engine: the width of a CRC must be 1 to 64");
    const std::uint64_t mask = detail::crc_mask(p.width);
    p.poly &= mask;
    p.init &= mask;
    p.xorout &= mask;
    return p;
}

std::shared_ptr<const crc_model> make_model(const crc_parameters &p)
{
    auto model = std::make_shared<crc_model>();
    engines::make_crc_model(*model, p.width, p.poly, p.refin);
    return model;
}

} // namespace

crc_engine::crc_engine(const crc_parameters &parameters)
    : parameters_(within_width(parameters)), initial_register_(to_family(parameters_, parameters_.init)),
      model_(make_model(parameters_))
{
}

const char *crc_engine::kernel_name() const noexcept
{
    return model_->kernel_name;
}

std::uint64_t crc_engine::checksum(const void *data, std::size_t size) const noexcept
{
    return finish(parameters_, engines::crc_run(*model_, initial_register_, bytes(data), size));
}

std::uint64_t crc_engine::checksum(const void *data, std::size_t size, std::uint64_t previous) const noexcept
{
    if (size == 0)
        return previous & detail::crc_mask(parameters_.width);
    return finish(parameters_, engines::crc_run(*model_, unfinish(parameters_, previous), bytes(data), size));
}

// In the normal orientation, with A and B the registers of the two CRCs
// before their output step and n = |B|: B's CRC holds the initial value
// moved over B, which A's register moved over B replaces, so the register
// of A B is (A + init) * x^(8n) + B mod G; x^(8n) is the product of the
// powers x^(8 * 2^k) of the bits of n.
std::uint64_t crc_engine::combine(std::uint64_t crc_a, std::uint64_t crc_b, std::uint64_t length_b) const noexcept
{
    const crc_parameters &p = parameters_;
    std::uint64_t a = from_family(p, unfinish(p, crc_a)) ^ p.init;
    for (unsigned k = 0; length_b > 0; ++k, length_b >>= 1)
        if (length_b & 1)
            a = engines::folding::multiply_mod(a, model_->zero_bytes_powers[k], model_->generator, p.width);
    const std::uint64_t b = from_family(p, unfinish(p, crc_b));
    return finish(p, to_family(p, a ^ b));
}

namespace {

// The engines of the named functions, made at their first call.
const crc_engine &crc32c_engine()
{
    static const crc_engine engine(catalogue::crc_32_iscsi);
    return engine;
}

const crc_engine &crc64_nvme_engine()
{
    static const crc_engine engine(catalogue::crc_64_nvme);
    return engine;
}

const crc_engine &crc64_xz_engine()
{
    static const crc_engine engine(catalogue::crc_64_xz);
    return engine;
}

} // namespace

std::uint32_t crc32c(const void *data, std::size_t size, std::uint32_t crc) noexcept
{
    return static_cast<std::uint32_t>(crc32c_engine().checksum(data, size, crc));
}

std::uint64_t crc64_nvme(const void *data, std::size_t size, std::uint64_t crc) noexcept
{
    return crc64_nvme_engine().checksum(data, size, crc);
}

std::uint64_t crc64_xz(const void *data, std::size_t size, std::uint64_t crc) noexcept
{
    return crc64_xz_engine().checksum(data, size, crc);
}

std::uint32_t crc32c_combine(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t length_b) noexcept
{
    return static_cast<std::uint32_t>(crc32c_engine().combine(crc_a, crc_b, length_b));
}

std::uint64_t crc64_nvme_combine(std::uint64_t crc_a, std::uint64_t crc_b, std::uint64_t length_b) noexcept
{
    return crc64_nvme_engine().combine(crc_a, crc_b, length_b);
}

std::uint64_t crc64_xz_combine(std::uint64_t crc_a, std::uint64_t crc_b, std::uint64_t length_b) noexcept
{
    return crc64_xz_engine().combine(crc_a, crc_b, length_b);
}

} // namespace tarvo
