#pragma once
// The kernels behind update_crc32, update_crc16c and update_adler32, for the
// engines themselves, the tests and the benchmarks, and each engine's `run`,
// the state and any number of bytes to the new state: what the public
// function and the library's functions of any size (crcclass/checksum.cpp)
// call. The shortest inputs it takes itself, without the call to a kernel,
// which costs more than they do; the rest go to the kernel that `choice`
// holds. Programs call only the public functions; `choice` exists so that
// tests and benchmarks can run each kernel in turn through the public
// function.

#include <span>

#include "dispatch.h"

namespace tarvo::engines {

// What the tests and the benchmarks reach of one engine's kernels: the
// list, best first and the portable kernel last; `use(function)` makes the
// public function run `function` from now on, and `use(nullptr)` lets it
// choose anew at its next call; `current()` is the kernel it runs (the
// resolver until the first call).
struct engine_kernels {
    std::span<const kernel> list;
    void (*use)(kernel_function *function);
    kernel_function *(*current)();
};

// State: the CRC-32 shift register, the complement of the finished value
// (0xFFFFFFFF for no bytes). Any 32-bit value.
namespace crc32_kernels {
extern const engine_kernels choice;
std::uint32_t run(std::uint32_t state, const unsigned char *data, std::size_t length);
std::uint32_t portable(std::uint32_t reg, const unsigned char *data, std::size_t length);
} // namespace crc32_kernels

// State: the augmented CRC-16 register of update_crc16c itself: bits 0-15,
// bits 16-31 zero.
namespace crc16c_kernels {
extern const engine_kernels choice;
std::uint32_t run(std::uint32_t state, const unsigned char *data, std::size_t length);
std::uint32_t portable(std::uint32_t reg, const unsigned char *data, std::size_t length);
} // namespace crc16c_kernels

// State: any Adler-32 value, its halves reduced or not; after at least one
// byte both halves of the result are below 65521.
namespace adler32_kernels {
extern const engine_kernels choice;
std::uint32_t run(std::uint32_t state, const unsigned char *data, std::size_t length);
std::uint32_t portable(std::uint32_t adler, const unsigned char *data, std::size_t length);
} // namespace adler32_kernels

} // namespace tarvo::engines
