#pragma once
// The kernels of the checksum engines and the choice among them.
//
// A kernel folds `length` bytes (zero or more) at `data` into a running state
// and returns the new state; what the state holds is each engine's own (see
// kernels.h). Each architecture lists the kernels of each engine best first
// (the page of its folder, this_cpu.h), its portable kernel last, which runs on every CPU.
//
// The engine's public function calls through a cached pointer that starts at
// a resolver: the first call picks the first kernel this CPU supports, stores
// it and runs it, so the CPU is examined once. The pointer is atomic
// (relaxed): concurrent first calls all store the same kernel.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tarvo::engines {

using kernel_function = std::uint32_t(std::uint32_t state, const unsigned char *data, std::size_t length);

struct kernel {
    const char *name;
    kernel_function *run;
    bool (*supported)(); // true when this CPU and its OS can run `run`
};

inline bool always_supported() { return true; }

// The entry of a kernel whose unit the build may leave out, its flags
// refused by the compiler (cmake/KernelUnits.cmake): TARVO_KERNEL_<UNIT> is
// 1 where the unit was built and 0 where not, and
// TARVO_IF_BUILT(TARVO_KERNEL_<UNIT>, entry) is `entry,` or nothing.
#define TARVO_IF_BUILT(built, ...) TARVO_IF_BUILT_EXPANDED(built, __VA_ARGS__)
#define TARVO_IF_BUILT_EXPANDED(built, ...) TARVO_IF_BUILT_##built(__VA_ARGS__)
#define TARVO_IF_BUILT_1(...) __VA_ARGS__,
#define TARVO_IF_BUILT_0(...)

// The last entry of every list.
template <kernel_function *run>
inline constexpr kernel portable_kernel{"portable", run, always_supported};

// The pointer through which an engine calls its kernel (kernels.h).
using chosen_kernel = std::atomic<kernel_function *>;

// The choice among one engine's list `kernels` (a constant array), held in
// `chosen`, which starts at `resolve`.
template <const auto &kernels, chosen_kernel &chosen>
struct kernel_choice {
    // Picks the first kernel this CPU supports, keeps it and runs it.
    static std::uint32_t resolve(std::uint32_t state, const unsigned char *data, std::size_t length)
    {
        kernel_function *best = kernels.back().run;
        for (const kernel &k : kernels)
            if (k.supported()) {
                best = k.run;
                break;
            }
        chosen.store(best, std::memory_order_relaxed);
        return best(state, data, length);
    }

    // The kernel that runs: the resolver itself until the first call.
    static kernel_function *current() { return chosen.load(std::memory_order_relaxed); }

    // Runs `function` from now on; null chooses anew at the next call.
    static void use(kernel_function *function)
    {
        chosen.store(function ? function : resolve, std::memory_order_relaxed);
    }
};

} // namespace tarvo::engines
