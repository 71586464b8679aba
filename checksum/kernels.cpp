// The kernel lists of this build and the choice among them, for the tests
// and the benchmarks (kernels.h); the engines' own units call the choice.
#include "kernels.h"

#include "this_cpu.h"

namespace {

template <const auto &list>
constexpr engine_kernels choice_of{list, chosen_kernel<list>::use, chosen_kernel<list>::current};

} // namespace

const engine_kernels crc32_kernels::choice = choice_of<architecture::crc32>;
const engine_kernels crc16c_kernels::choice = choice_of<architecture::crc16c>;
const engine_kernels adler32_kernels::choice = choice_of<architecture::adler32>;
