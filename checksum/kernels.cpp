// The kernel lists of this build, the choice among them and the pointer
// each engine's entry calls through (kernels.h).
#include "kernels.h"

#include "this_cpu.h"

namespace tarvo::engines {

namespace {

template <const auto &list, chosen_kernel &chosen>
constexpr engine_kernels choice_of{list, kernel_choice<list, chosen>::use, kernel_choice<list, chosen>::current};

} // namespace

chosen_kernel crc32_kernels::chosen{kernel_choice<architecture::crc32, crc32_kernels::chosen>::resolve};
chosen_kernel crc16c_kernels::chosen{kernel_choice<architecture::crc16c, crc16c_kernels::chosen>::resolve};
chosen_kernel adler32_kernels::chosen{kernel_choice<architecture::adler32, adler32_kernels::chosen>::resolve};

const engine_kernels crc32_kernels::choice = choice_of<architecture::crc32, crc32_kernels::chosen>;
const engine_kernels crc16c_kernels::choice = choice_of<architecture::crc16c, crc16c_kernels::chosen>;
const engine_kernels adler32_kernels::choice = choice_of<architecture::adler32, adler32_kernels::chosen>;

} // namespace tarvo::engines
