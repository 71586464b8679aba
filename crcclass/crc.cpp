// The engine of tarvo/crc.h: the framing of a CRC's parameters around the
// kernels of its family (checksum/crc_family.h): the initial register, the
// reflection and final XOR of the output, and their undoing for a CRC
// passed back in.
#include "tarvo/crc.h"

#include <cstdlib>
#include <cstring>

#include "crc_family.h"

namespace tarvo {

namespace {

using engines::crc_model;

const unsigned char *bytes(const void *data)
{
    return static_cast<const unsigned char *>(data);
}

// The register in the family's form (crc_family.h) of a register value in
// the normal orientation, and back. The shift is 64 - width for every width
// from 1 to 64; the mask shows that it stays below 64.
std::uint64_t to_family(const crc_parameters &p, std::uint64_t value)
{
    return p.refin ? detail::crc_reflect(value, p.width) : value << ((64 - p.width) & 63);
}

std::uint64_t from_family(const crc_parameters &p, std::uint64_t reg)
{
    return p.refin ? detail::crc_reflect(reg, p.width) : reg >> ((64 - p.width) & 63);
}

// Where refin differs from refout, the register is reflected on its way
// out and back in: rare, and kept out of the common path.
[[gnu::noinline]] std::uint64_t finish_crossed(const crc_parameters &p, std::uint64_t reg)
{
    const std::uint64_t value = from_family(p, reg);
    return (p.refout ? detail::crc_reflect(value, p.width) : value) ^ p.xorout;
}

[[gnu::noinline]] std::uint64_t unfinish_crossed(const crc_parameters &p, std::uint64_t value)
{
    return to_family(p, p.refout ? detail::crc_reflect(value, p.width) : value);
}

// Where refin equals refout, the register in the family's form is the
// finished CRC without its final XOR moved up by this many bits: 64 - width
// in the normal order, none in the reflected one. So no bits are reversed
// and no branch is taken on the width; for the named functions' constant
// parameters each step below is an XOR.
[[gnu::always_inline]] inline unsigned register_shift(const crc_parameters &p)
{
    return p.refin ? 0 : 64 - p.width;
}

// The CRC of a register, and the register of a CRC (moved to the top,
// which drops any bits above the width, then down to its place), refin
// equal to refout.
[[gnu::always_inline]] inline std::uint64_t finish_uncrossed(const crc_parameters &p, std::uint64_t reg)
{
    return (reg >> register_shift(p)) ^ p.xorout;
}

[[gnu::always_inline]] inline std::uint64_t unfinish_uncrossed(const crc_parameters &p, std::uint64_t crc)
{
    const unsigned up = 64 - p.width;
    return ((crc ^ p.xorout) << up) >> (up - register_shift(p));
}

// The same for any parameters.
[[gnu::always_inline]] inline std::uint64_t finish(const crc_parameters &p, std::uint64_t reg)
{
    if (p.refin != p.refout)
        return finish_crossed(p, reg);
    return finish_uncrossed(p, reg);
}

[[gnu::always_inline]] inline std::uint64_t unfinish(const crc_parameters &p, std::uint64_t crc)
{
    if (p.refin != p.refout)
        return unfinish_crossed(p, (crc ^ p.xorout) & detail::crc_mask(p.width));
    return unfinish_uncrossed(p, crc);
}

// A width outside 1 to 64 breaks the constructor's precondition: the
// library is built without exceptions (crcclass/CMakeLists.txt), so it ends
// the program rather than compute a CRC of another width.
crc_parameters within_width(crc_parameters p)
{
    if (p.width < 1 || p.width > 64)
        std::abort();
    const std::uint64_t mask = detail::crc_mask(p.width);
    p.poly &= mask;
    p.init &= mask;
    p.xorout &= mask;
    return p;
}

// The framing of a call (checksum_with below): the final XOR, the low
// `width` bits, where the register stands (register_shift), whether refin
// differs from refout, and whether the register is the CRC but for the
// final XOR (refin equal to refout, the register at its place: reflected, or
// 64 bits wide). There the kernel applies the final XOR (its constants'
// output_xor), so that nothing is left to do after it.
struct framing {
    std::uint64_t xorout, mask;
    unsigned shift;
    bool crossed, plain;
};

[[gnu::always_inline]] inline framing framing_of(const crc_parameters &p)
{
    const bool crossed = p.refin != p.refout;
    return {p.xorout, detail::crc_mask(p.width), register_shift(p), crossed,
            !crossed && register_shift(p) == 0};
}

// An engine's model, with the framing of its parameters worked out once:
// its calls then read it as the named functions' constants are read (and,
// held in memory, it is read again after the kernel rather than kept in
// registers across the call). The engine points to `model`, the first
// member (the two are pointer-interconvertible).
struct framed_model {
    crc_model model;
    framing frame;
};

const framed_model &framed(const crc_model *model)
{
    return *reinterpret_cast<const framed_model *>(model);
}

// The model is a plain struct owned by a plain pointer, from the C library's
// allocator: the library then instantiates no template of the standard
// library, whose names would be its own beside the class and namespace
// tarvo, and needs no C++ run-time. Out of memory ends the program.
framed_model *allocate_model()
{
    void *memory = std::malloc(sizeof(framed_model));
    if (!memory)
        std::abort();
    return static_cast<framed_model *>(memory);
}

const crc_model *make_model(const crc_parameters &p)
{
    framed_model *framed = allocate_model();
    engines::make_crc_model(framed->model, p.width, p.poly, p.refin);
    framed->frame = framing_of(p);
    framed->model.fold.output_xor = framed->frame.plain ? p.xorout : 0;
    return &framed->model;
}

const crc_model *copy_model(const crc_model *model)
{
    framed_model *copy = allocate_model();
    std::memcpy(copy, &framed(model), sizeof *copy);
    return &copy->model;
}

// (A moved-from engine holds no model: null, which free takes.)
void free_model(const crc_model *model)
{
    std::free(const_cast<framed_model *>(reinterpret_cast<const framed_model *>(model)));
}

// The work of an engine, for the engine and for the named functions'
// models, over a framing: the named functions' own, of constant
// parameters, or the one an engine's model holds. The crossed orders take
// calls of their own, so that the common path asks once whether refin
// equals refout, before the kernel, and after it only shifts and XORs;
// where the register is the CRC but for the final XOR, which the kernel
// applies, the kernel's result is the engine's, and a caller that returns
// it as it is (64 bits) jumps to the kernel (at short lengths the steps
// after a call cost as much as a tenth of the whole). No bytes
// leave the register as it is, and the framing returns the low `width`
// bits of `previous`: no branch for them.
[[gnu::noinline]] std::uint64_t checksum_crossed(const crc_parameters &p, const crc_model &model, std::uint64_t reg,
                                                 const void *data, std::size_t size)
{
    return finish_crossed(p, engines::crc_run(model, reg, bytes(data), size));
}

[[gnu::always_inline]] inline std::uint64_t checksum_with(const crc_parameters &p, const framing &f, const crc_model &model,
                                                          std::uint64_t reg, const void *data, std::size_t size)
{
    if (f.plain)
        return engines::crc_run(model, reg, bytes(data), size);
    if (f.crossed) [[unlikely]]
        return checksum_crossed(p, model, reg, data, size);
    return (engines::crc_run(model, reg, bytes(data), size) >> f.shift) ^ f.xorout;
}

[[gnu::always_inline]] inline std::uint64_t continue_with(const crc_parameters &p, const framing &f, const crc_model &model,
                                                          const void *data, std::size_t size, std::uint64_t previous)
{
    if (f.plain)
        return checksum_with(p, f, model, (previous ^ f.xorout) & f.mask, data, size);
    if (f.crossed) [[unlikely]]
        return checksum_crossed(p, model, unfinish(p, previous), data, size);
    return checksum_with(p, f, model, ((previous ^ f.xorout) & f.mask) << f.shift, data, size);
}

// In the normal orientation, with A and B the registers of the two CRCs
// before their output step and n = |B|: B's CRC holds the initial value
// moved over B, which A's register moved over B replaces, so the register
// of A B is (A + init) * x^(8n) + B mod G; x^(8n) is the product of the
// powers x^(8 * 2^k) of the bits of n.
std::uint64_t combine_with(const crc_parameters &p, const crc_model &model, std::uint64_t crc_a, std::uint64_t crc_b,
                           std::uint64_t length_b)
{
    std::uint64_t a = from_family(p, unfinish(p, crc_a)) ^ p.init;
    for (unsigned k = 0; length_b > 0; ++k, length_b >>= 1)
        if (length_b & 1)
            a = engines::folding::multiply_mod(a, model.zero_bytes_powers[k], model.generator, p.width);
    const std::uint64_t b = from_family(p, unfinish(p, crc_b));
    return finish(p, to_family(p, a ^ b));
}

} // namespace

crc_engine::crc_engine(const crc_parameters &parameters)
    : parameters_(within_width(parameters)), initial_register_(to_family(parameters_, parameters_.init)),
      model_(make_model(parameters_))
{
}

crc_engine::crc_engine(const crc_engine &other)
    : parameters_(other.parameters_), initial_register_(other.initial_register_), model_(copy_model(other.model_))
{
}

crc_engine::crc_engine(crc_engine &&other) noexcept
    : parameters_(other.parameters_), initial_register_(other.initial_register_), model_(other.model_)
{
    other.model_ = nullptr;
}

crc_engine &crc_engine::operator=(const crc_engine &other)
{
    if (this != &other) {
        const crc_model *copy = copy_model(other.model_);
        free_model(model_);
        model_ = copy;
        parameters_ = other.parameters_;
        initial_register_ = other.initial_register_;
    }
    return *this;
}

crc_engine &crc_engine::operator=(crc_engine &&other) noexcept
{
    if (this != &other) {
        free_model(model_);
        model_ = other.model_;
        other.model_ = nullptr;
        parameters_ = other.parameters_;
        initial_register_ = other.initial_register_;
    }
    return *this;
}

crc_engine::~crc_engine()
{
    free_model(model_);
}

const char *crc_engine::kernel_name() const noexcept
{
    return model_->kernel_name;
}

std::uint64_t crc_engine::checksum(const void *data, std::size_t size) const noexcept
{
    const framed_model &f = framed(model_);
    return checksum_with(parameters_, f.frame, f.model, initial_register_, data, size);
}

std::uint64_t crc_engine::checksum(const void *data, std::size_t size, std::uint64_t previous) const noexcept
{
    const framed_model &f = framed(model_);
    return continue_with(parameters_, f.frame, f.model, data, size, previous);
}

std::uint64_t crc_engine::combine(std::uint64_t crc_a, std::uint64_t crc_b, std::uint64_t length_b) const noexcept
{
    return combine_with(parameters_, *model_, crc_a, crc_b, length_b);
}

namespace {

// The models of the named functions, made at the first call of each: where
// threads race to make one, each makes its own, one is kept and the others
// freed. (Not function-local statics, whose guards would need the C++
// run-time.) Read and written through the compiler's atomic builtins, not
// std::atomic, whose members an LTO build would leave in the archive as
// weak symbols outside namespace tarvo.
template <const crc_parameters &parameters>
const crc_model *named_models = nullptr;

// Apart from the calls, so that they keep no registers for it.
template <const crc_parameters &parameters>
[[gnu::noinline]] const crc_model &make_named_model()
{
    const crc_model *model = nullptr;
    const crc_model *mine = make_model(parameters);
    if (__atomic_compare_exchange_n(&named_models<parameters>, &model, mine, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return *mine;
    free_model(mine);
    return *model;
}

template <const crc_parameters &parameters>
[[gnu::always_inline]] inline const crc_model &named_model()
{
    const crc_model *model = __atomic_load_n(&named_models<parameters>, __ATOMIC_ACQUIRE);
    if (model) [[likely]]
        return *model;
    return make_named_model<parameters>();
}

// The first call of a named function, which makes its model: a call of its
// own, so that the calls after it save no registers around it.
template <const crc_parameters &parameters>
[[gnu::noinline]] std::uint64_t named_first(const void *data, std::size_t size, std::uint64_t crc)
{
    return continue_with(parameters, framing_of(parameters), make_named_model<parameters>(), data, size, crc);
}

template <const crc_parameters &parameters>
std::uint64_t named(const void *data, std::size_t size, std::uint64_t crc)
{
    const crc_model *model = __atomic_load_n(&named_models<parameters>, __ATOMIC_ACQUIRE);
    if (!model) [[unlikely]]
        return named_first<parameters>(data, size, crc);
    return continue_with(parameters, framing_of(parameters), *model, data, size, crc);
}

template <const crc_parameters &parameters>
std::uint64_t named_combine(std::uint64_t crc_a, std::uint64_t crc_b, std::uint64_t length_b)
{
    return combine_with(parameters, named_model<parameters>(), crc_a, crc_b, length_b);
}

using catalogue::crc_32_iscsi;
using catalogue::crc_64_nvme;
using catalogue::crc_64_xz;

} // namespace

std::uint32_t crc32c(const void *data, std::size_t size, std::uint32_t crc) noexcept
{
    return static_cast<std::uint32_t>(named<crc_32_iscsi>(data, size, crc));
}

std::uint64_t crc64_nvme(const void *data, std::size_t size, std::uint64_t crc) noexcept
{
    return named<crc_64_nvme>(data, size, crc);
}

std::uint64_t crc64_xz(const void *data, std::size_t size, std::uint64_t crc) noexcept
{
    return named<crc_64_xz>(data, size, crc);
}

std::uint32_t crc32c_combine(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t length_b) noexcept
{
    return static_cast<std::uint32_t>(named_combine<crc_32_iscsi>(crc_a, crc_b, length_b));
}

std::uint64_t crc64_nvme_combine(std::uint64_t crc_a, std::uint64_t crc_b, std::uint64_t length_b) noexcept
{
    return named_combine<crc_64_nvme>(crc_a, crc_b, length_b);
}

std::uint64_t crc64_xz_combine(std::uint64_t crc_a, std::uint64_t crc_b, std::uint64_t length_b) noexcept
{
    return named_combine<crc_64_xz>(crc_a, crc_b, length_b);
}

} // namespace tarvo
