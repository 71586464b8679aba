#pragma once
// Lets a fuzz target check every kernel of an engine, not only the one the
// engine would choose on this CPU.

#include "kernels.h"

// Runs `check(kernel)` once with each kernel of an engine that this CPU supports,
// then leaves the choice to the engine again.
template <class Check>
void with_each_kernel(const tarvo::engines::engine_kernels &kernels, Check check)
{
    for (const tarvo::engines::kernel &k : kernels.list)
        if (k.supported()) {
            kernels.use(k.run);
            check(k);
        }
    kernels.use(nullptr);
}
