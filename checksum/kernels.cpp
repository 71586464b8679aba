// The kernel lists of this build, the portable kernel appended to each, the
// constants of the program's CRCs, the choice among the kernels and the
// pointer each engine's entry calls through (kernels.h).
#include "kernels.h"

#include <type_traits>

#include "this_cpu.h"

namespace tarvo::engines {

// A page with units of CRC-32/ISO-HDLC's own instructions lists them as
// architecture::crc32_beside_folding, which the CRC-32 engine tries before
// the reflected family's kernels, and architecture::crc32_instructions,
// which it tries after them; CRC-32/ISCSI's (CRC-32C's) are
// architecture::crc32c_beside_folding and crc32c_instructions, in the same
// places of its models' list. Qualified lookup finds a page's own list
// first, and these empty ones only where the page has none.
namespace no_crc_instructions {
inline constexpr std::array<crc_family_kernel, 0> crc32_beside_folding{}, crc32_instructions{};
inline constexpr std::array<crc_family_kernel, 0> crc32c_beside_folding{}, crc32c_instructions{};
} // namespace no_crc_instructions
namespace architecture {
using namespace no_crc_instructions;
} // namespace architecture

namespace {

bool runs_everywhere(const cpu &) { return true; }

// Each engine's list: the page's kernels, then the engine's portable one.
constexpr auto crc32_list =
    join(join(join(architecture::crc32_beside_folding, architecture::crc_reflected), architecture::crc32_instructions),
         std::array{crc_family_kernel{"portable", crc32_kernels::portable, runs_everywhere, 0}});
constexpr auto crc16_spi_fujitsu_list =
    join(architecture::crc_normal,
         std::array{crc_family_kernel{"portable", crc16_spi_fujitsu_kernels::portable, runs_everywhere, 0}});
constexpr auto adler32_list =
    join(architecture::adler32, std::array{kernel{"portable", adler32_kernels::portable, runs_everywhere}});
// CRC-32C's models' list, whose portable kernel is the model's tables
// (crc_family.h).
constexpr auto crc32c_list = join(join(architecture::crc32c_beside_folding, architecture::crc_reflected),
                                  architecture::crc32c_instructions);

// The CRC engines cut the inputs shorter than any of their kernels takes.
template <const auto &list>
constexpr bool every_kernel_takes_the_cut()
{
    for (const crc_family_kernel &k : list)
        if (k.from > shortest_for_kernel)
            return false;
    return true;
}
static_assert(every_kernel_takes_the_cut<crc32_list>() && every_kernel_takes_the_cut<crc16_spi_fujitsu_list>());

// An Adler-32 kernel runs as the engine would run it: called.
std::uint32_t call(kernel_function *k, std::uint32_t state, const unsigned char *data, std::size_t length)
{
    return k(state, data, length);
}

// The resolver of a list of kernels of type Function: describes this CPU,
// picks the first kernel that runs there, keeps it in `chosen` and runs it.
template <class Function>
struct resolver;
template <class Result, class... Arguments>
struct resolver<Result(Arguments...)> {
    template <const auto &kernels, auto &chosen>
    static Result resolve(Arguments... arguments)
    {
        auto *const best = kernels[first_supported(kernels.data(), kernels.size(), this_cpu_keeping_errno())].run;
        chosen.store(best, std::memory_order_relaxed);
        return best(arguments...);
    }
};

// The choice among one engine's list `kernels` (a constant array ending
// with a kernel that runs everywhere), held in `chosen`, which starts at
// `resolve`; `run_on(kernel, state, data, length)` is the engine run on a
// kernel of the list.
template <const auto &kernels, auto &chosen, auto run_on>
struct kernel_choice {
    using function = std::remove_pointer_t<decltype(kernels[0].run)>;
    static constexpr std::size_t count = kernels.size();
    static constexpr function *resolve = resolver<function>::template resolve<kernels, chosen>;

    static const char *name(std::size_t k) { return kernels[k].name; }
    static bool runs_on(std::size_t k, const cpu &c) { return kernels[k].supported(c); }
    static bool runs_here(std::size_t k) { return runs_on(k, this_cpu_keeping_errno()); }
    static std::size_t choose(const cpu &c) { return first_supported(kernels.data(), count, c); }
    static std::uint32_t run(std::size_t k, std::uint32_t state, const unsigned char *data, std::size_t length)
    {
        return run_on(kernels[k].run, state, data, length);
    }

    static void use(std::size_t k) { chosen.store(k < count ? kernels[k].run : resolve, std::memory_order_relaxed); }

    static std::size_t current()
    {
        function *const running = chosen.load(std::memory_order_relaxed);
        std::size_t k = 0;
        while (k < count && kernels[k].run != running)
            ++k;
        return k;
    }

    static constexpr engine_kernels choice{count, name, runs_on, runs_here, choose, run, use, current};
};

using crc32_choice = kernel_choice<crc32_list, crc32_kernels::chosen, crc32_kernels::run_on>;
using crc16_spi_fujitsu_choice =
    kernel_choice<crc16_spi_fujitsu_list, crc16_spi_fujitsu_kernels::chosen, crc16_spi_fujitsu_kernels::run_on>;
using adler32_choice = kernel_choice<adler32_list, adler32_kernels::chosen, call>;

} // namespace

// The program's CRCs: CRC-32/ISO-HDLC, reflected, and CRC-16/SPI-FUJITSU,
// not reflected.
constexpr crc_fold_constants crc32_constants = fold_constants(folding::crc32::width, folding::crc32::polynomial, true);
constexpr crc_fold_constants crc16_spi_fujitsu_constants =
    fold_constants(folding::crc16_spi_fujitsu::width, folding::crc16_spi_fujitsu::polynomial, false);
const crc_fold_constants crc32_kernels::constants = crc32_constants;
const crc_fold_constants crc16_spi_fujitsu_kernels::constants = crc16_spi_fujitsu_constants;

chosen_crc_kernel crc32_kernels::chosen{crc32_choice::resolve};
chosen_crc_kernel crc16_spi_fujitsu_kernels::chosen{crc16_spi_fujitsu_choice::resolve};
chosen_kernel adler32_kernels::chosen{adler32_choice::resolve};

const engine_kernels crc32_kernels::choice = crc32_choice::choice;
const engine_kernels crc16_spi_fujitsu_kernels::choice = crc16_spi_fujitsu_choice::choice;
const engine_kernels adler32_kernels::choice = adler32_choice::choice;

crc_family_kernels crc32c_kernels()
{
    return {crc32c_list.data(), crc32c_list.size()};
}

} // namespace tarvo::engines
