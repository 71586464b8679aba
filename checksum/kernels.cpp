// The kernel lists of this build and the choice among them, for the tests
// and the benchmarks (kernels.h); the engines' own units call the choice.
#include "kernels.h"

#include "architecture.h"

std::span<const kernel> crc32_kernels::list() { return architecture::crc32; }
std::span<const kernel> crc16c_kernels::list() { return architecture::crc16c; }
std::span<const kernel> adler32_kernels::list() { return architecture::adler32; }

void crc32_kernels::use(kernel_function *function) { chosen_kernel<architecture::crc32>::use(function); }
void crc16c_kernels::use(kernel_function *function) { chosen_kernel<architecture::crc16c>::use(function); }
void adler32_kernels::use(kernel_function *function) { chosen_kernel<architecture::adler32>::use(function); }

kernel_function *crc32_kernels::current() { return chosen_kernel<architecture::crc32>::current(); }
kernel_function *crc16c_kernels::current() { return chosen_kernel<architecture::crc16c>::current(); }
kernel_function *adler32_kernels::current() { return chosen_kernel<architecture::adler32>::current(); }
