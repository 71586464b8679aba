// Each engine's entry (kernels.h): the shortest inputs taken here, the rest
// handed to the kernel chosen for this CPU; and the kernel lists of this
// build with the choice among them, for the tests and the benchmarks.
#include "kernels.h"

#include "adler32_runs.h"
#include "slicing.h"
#include "this_cpu.h"

namespace tarvo::engines {

namespace {

template <const auto &list>
constexpr engine_kernels choice_of{list, chosen_kernel<list>::use, chosen_kernel<list>::current};

} // namespace

const engine_kernels crc32_kernels::choice = choice_of<architecture::crc32>;
const engine_kernels crc16c_kernels::choice = choice_of<architecture::crc16c>;
const engine_kernels adler32_kernels::choice = choice_of<architecture::adler32>;

// Under four bytes, a lookup for each beats the call to a kernel.
std::uint32_t crc32_kernels::run(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    if (length < 4)
        return slicing::crc32_bytes(reg, data, length);
    return chosen_kernel<architecture::crc32>::run(reg, data, length);
}

// The vector kernels take even a byte or two in a few instructions.
std::uint32_t crc16c_kernels::run(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    return chosen_kernel<architecture::crc16c>::run(reg, data, length);
}

// Under sixteen bytes, plain additions beat the call to a kernel and the
// setting up of its vectors.
std::uint32_t adler32_kernels::run(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    if (length < 16)
        return length == 0 ? adler : adler32_runs::sum_bytes(adler, data, length);
    return chosen_kernel<architecture::adler32>::run(adler, data, length);
}

} // namespace tarvo::engines
