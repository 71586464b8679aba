#pragma once
#include <cstddef>
#include <cstdint>

// The load-and-add ceilings of the Adler-32 kernels, as checksum-shaped
// functions that engines_bench pairs with the kernel of each width: see
// load_add_loop.h. Each is built with the instruction sets of the kernel it
// is paired with; call it only where that kernel runs.
std::uint32_t load_add_128(std::uint32_t state, const unsigned char *data, std::size_t length);
std::uint32_t load_add_256(std::uint32_t state, const unsigned char *data, std::size_t length);
std::uint32_t load_add_512(std::uint32_t state, const unsigned char *data, std::size_t length);
