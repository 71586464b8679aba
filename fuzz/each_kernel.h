#pragma once
// Lets a fuzz target check every kernel of an engine, not only the one the
// engine would choose on this CPU.

#include "kernels.h"

// Runs `check(k)` once with each kernel k of an engine that this CPU
// supports (its index in the engine's list), then leaves the choice to the
// engine again.
template <class Check>
void with_each_kernel(const tarvo::engines::engine_kernels &kernels, Check check)
{
    for (std::size_t k = 0; k < kernels.count; ++k)
        if (kernels.runs_here(k)) {
            kernels.use(k);
            check(k);
        }
    kernels.use(kernels.count);
}
