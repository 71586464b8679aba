// Preloaded into the programs under test (LD_PRELOAD) to stand for a CPU
// without some of its features: getauxval reports AT_HWCAP and AT_HWCAP2
// without the bits of the masks in TARVO_HIDE_HWCAP and TARVO_HIDE_HWCAP2
// (numbers in C's notation, 0x... for hexadecimal). Where an emulator has
// no CPU model that lacks a feature and still runs the system's libraries,
// the engines then choose as they would on such a CPU.
//
// Under qemu-user the library comes in through QEMU_SET_ENV, which every
// emulator started by the tests applies again; it takes LD_PRELOAD out of
// the environment at once, so that the host's loader of those emulators
// never sees a library of another processor.

#include <dlfcn.h>
#include <sys/auxv.h>

#include <cstdlib>

namespace {

unsigned long hidden(const char *variable)
{
    const char *mask = std::getenv(variable);
    return mask ? std::strtoul(mask, nullptr, 0) : 0;
}

[[gnu::constructor]] void leave_no_trace() { unsetenv("LD_PRELOAD"); }

} // namespace

extern "C" unsigned long getauxval(unsigned long type) noexcept
{
    using getauxval_type = unsigned long (*)(unsigned long);
    static const auto system_getauxval = reinterpret_cast<getauxval_type>(dlsym(RTLD_NEXT, "getauxval"));
    const unsigned long value = system_getauxval(type);
    if (type == AT_HWCAP)
        return value & ~hidden("TARVO_HIDE_HWCAP");
    if (type == AT_HWCAP2)
        return value & ~hidden("TARVO_HIDE_HWCAP2");
    return value;
}
