// Preloaded into the programs under test (LD_PRELOAD) on 64-bit RISC-V to
// answer the riscv_hwprobe system call, which qemu-user does not offer
// (ENOSYS): syscall() answers it with the extensions given in
// TARVO_HWPROBE_IMA_EXT_0 (a number in C's notation, 0x... for
// hexadecimal) as the value of the key RISCV_HWPROBE_KEY_IMA_EXT_0, as a
// Linux kernel on that CPU would; every other key is unknown to it. Any other
// call, and this one where the variable is not set, goes to the C library.
// The engines then choose as they would on such a system, and a test preset
// that gives an emulated CPU model the extensions it has runs the kernels
// that need them.
//
// Under qemu-user the library comes in through QEMU_SET_ENV, which every
// emulator started by the tests applies again; it takes LD_PRELOAD out of
// the environment at once, so that the host's loader of those emulators
// never sees a library of another processor (as hide_hwcaps.cpp does).

#include <dlfcn.h>
#include <unistd.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr long riscv_hwprobe = 258;
constexpr std::int64_t key_base_behavior = 3, key_ima_ext_0 = 4;
constexpr std::uint64_t base_behavior_ima = 1;

struct hwprobe_pair {
    std::int64_t key;
    std::uint64_t value;
};

[[gnu::constructor]] void leave_no_trace() { unsetenv("LD_PRELOAD"); }

using syscall_type = long (*)(long, ...);

// The C library's syscall(), looked up on the first call (a call may come
// before this library's constructors have run).
syscall_type system_syscall()
{
    static syscall_type found = nullptr;
    syscall_type f = __atomic_load_n(&found, __ATOMIC_ACQUIRE);
    if (!f) {
        f = reinterpret_cast<syscall_type>(dlsym(RTLD_NEXT, "syscall"));
        __atomic_store_n(&found, f, __ATOMIC_RELEASE);
    }
    return f;
}

long answer(hwprobe_pair *pairs, std::size_t count, std::uint64_t extensions)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (pairs[i].key == key_ima_ext_0)
            pairs[i].value = extensions;
        else if (pairs[i].key == key_base_behavior)
            pairs[i].value = base_behavior_ima;
        else
            pairs[i] = {-1, 0};
    }
    return 0;
}

} // namespace

// Every argument is a register of the same width on this processor, so six
// are taken as longs and passed on as they came, as many as any system call
// has.
extern "C" long syscall(long number, ...) noexcept
{
    long a[6];
    va_list arguments;
    va_start(arguments, number);
    for (long &argument : a)
        argument = va_arg(arguments, long);
    va_end(arguments);
    const char *extensions = std::getenv("TARVO_HWPROBE_IMA_EXT_0");
    if (number == riscv_hwprobe && extensions)
        return answer(reinterpret_cast<hwprobe_pair *>(a[0]), static_cast<std::size_t>(a[1]),
                      std::strtoull(extensions, nullptr, 0));
    return system_syscall()(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
