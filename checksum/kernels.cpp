// The kernel lists of this build, the portable kernel appended to each, the
// choice among them and the pointer each engine's entry calls through
// (kernels.h).
#include "kernels.h"

#include "this_cpu.h"

namespace tarvo::engines {

namespace {

bool runs_everywhere(const cpu &) { return true; }

// The page's list of an engine with the engine's portable kernel after it.
template <const auto &page, kernel_function *portable>
constexpr auto with_portable = append(page, kernel{"portable", portable, runs_everywhere});

// The choice among one engine's list `kernels` (a constant array ending
// with a kernel that runs everywhere), held in `chosen`, which starts at
// `resolve`.
template <const auto &kernels, chosen_kernel &chosen>
struct kernel_choice {
    static constexpr std::size_t count = kernels.size();

    static std::size_t choose(const cpu &c) { return first_supported(kernels, c); }

    // Describes this CPU, picks the first kernel it supports, keeps it and
    // runs it.
    static std::uint32_t resolve(std::uint32_t state, const unsigned char *data, std::size_t length)
    {
        kernel_function *best = kernels[choose(this_cpu())].run;
        chosen.store(best, std::memory_order_relaxed);
        return best(state, data, length);
    }

    static const char *name(std::size_t k) { return kernels[k].name; }
    static bool runs_on(std::size_t k, const cpu &c) { return kernels[k].supported(c); }
    static bool runs_here(std::size_t k) { return runs_on(k, this_cpu()); }
    static std::uint32_t run(std::size_t k, std::uint32_t state, const unsigned char *data, std::size_t length)
    {
        return kernels[k].run(state, data, length);
    }

    static void use(std::size_t k)
    {
        chosen.store(k < count ? kernels[k].run : resolve, std::memory_order_relaxed);
    }

    static std::size_t current()
    {
        kernel_function *const running = chosen.load(std::memory_order_relaxed);
        std::size_t k = 0;
        while (k < count && kernels[k].run != running)
            ++k;
        return k;
    }

    static constexpr engine_kernels choice{count, name, runs_on, runs_here, choose, run, use, current};
};

constexpr auto crc32_list = with_portable<architecture::crc32, crc32_kernels::portable>;
constexpr auto crc16c_list = with_portable<architecture::crc16c, crc16c_kernels::portable>;
constexpr auto adler32_list = with_portable<architecture::adler32, adler32_kernels::portable>;

using crc32_choice = kernel_choice<crc32_list, crc32_kernels::chosen>;
using crc16c_choice = kernel_choice<crc16c_list, crc16c_kernels::chosen>;
using adler32_choice = kernel_choice<adler32_list, adler32_kernels::chosen>;

} // namespace

chosen_kernel crc32_kernels::chosen{crc32_choice::resolve};
chosen_kernel crc16c_kernels::chosen{crc16c_choice::resolve};
chosen_kernel adler32_kernels::chosen{adler32_choice::resolve};

const engine_kernels crc32_kernels::choice = crc32_choice::choice;
const engine_kernels crc16c_kernels::choice = crc16c_choice::choice;
const engine_kernels adler32_kernels::choice = adler32_choice::choice;

} // namespace tarvo::engines
