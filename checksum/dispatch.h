#pragma once
// The kernels of the checksum engines and the choice among them.
//
// A kernel folds `length` bytes (zero or more) at `data` into a running state
// and returns the new state; what the state holds is each engine's own (see
// kernels.h). Each architecture lists its kernels of each engine best first
// (the page of its folder, this_cpu.h); the engines append their portable
// kernel, which runs on every CPU, themselves (kernels.cpp).
//
// Whether a kernel runs is a pure function of a description of the CPU,
// `cpu`, which each folder defines with its probe `this_cpu()` (the x86
// folder in x86/cpu_choice.h, the others on their page); so the tests can
// ask the real lists what they choose on any CPU they describe.
//
// The engine's public function calls through a cached pointer that starts at
// a resolver: the first call describes this CPU, picks the first kernel it
// supports, stores it and runs it, so the CPU is examined once. The pointer
// is atomic (relaxed): concurrent first calls all store the same kernel.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tarvo::engines {

// The description of this build's processor: what its kernels' checks read.
// Defined by the architecture folder, the only one in a build.
struct cpu;

using kernel_function = std::uint32_t(std::uint32_t state, const unsigned char *data, std::size_t length);

struct kernel {
    const char *name;
    kernel_function *run;
    bool (*supported)(const cpu &); // true when that CPU and its OS can run `run`
};

// The entry of a kernel whose unit the build may leave out, its flags
// refused by the compiler (cmake/KernelUnits.cmake): TARVO_KERNEL_<UNIT> is
// 1 where the unit was built and 0 where not, and
// TARVO_IF_BUILT(TARVO_KERNEL_<UNIT>, entry) is `entry,` or nothing.
#define TARVO_IF_BUILT(built, ...) TARVO_IF_BUILT_EXPANDED(built, __VA_ARGS__)
#define TARVO_IF_BUILT_EXPANDED(built, ...) TARVO_IF_BUILT_##built(__VA_ARGS__)
#define TARVO_IF_BUILT_1(...) __VA_ARGS__,
#define TARVO_IF_BUILT_0(...)

// The index of the first of the `count` entries at `list` (kernel lists of
// any entry type) that runs on `c`, and `count` where none does. (Over a
// pointer, not a std::array: the library's symbols name only its own
// types and the language's.)
template <class Entry>
constexpr std::size_t first_supported(const Entry *list, std::size_t count, const cpu &c)
{
    std::size_t i = 0;
    while (i < count && !list[i].supported(c))
        ++i;
    return i;
}

// The list `first` followed by the list `second`.
template <class Entry, std::size_t first_count, std::size_t second_count>
constexpr std::array<Entry, first_count + second_count> join(const std::array<Entry, first_count> &first,
                                                             const std::array<Entry, second_count> &second)
{
    std::array<Entry, first_count + second_count> all{};
    for (std::size_t i = 0; i < first_count; ++i)
        all[i] = first[i];
    for (std::size_t i = 0; i < second_count; ++i)
        all[first_count + i] = second[i];
    return all;
}

// The pointer through which an engine calls its kernel (kernels.h).
using chosen_kernel = std::atomic<kernel_function *>;

} // namespace tarvo::engines
