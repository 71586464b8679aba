#pragma once
#include <cstddef>
#include <cstdint>

// The rate of 512-bit carry-less multiplication, as bytes folded: see
// multiplier_limit.cpp. AVX-512 with VPCLMULQDQ only.
std::uint32_t multiplier_limit(std::uint32_t state, const unsigned char *data, std::size_t length);
