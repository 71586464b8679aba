#pragma once
// How long the Adler-32 sums may grow before they must be reduced.

#include <cstddef>
#include <cstdint>

namespace adler32_bounds {

// The largest prime below 2^16.
inline constexpr std::uint32_t modulus = 65521;

// The most bytes that 32-bit sums take unreduced, from any halves (up to
// 0xFFFF, so a state need not be reduced before it is continued): the
// largest n with 255 n (n + 1) / 2 + (n + 1) 0xFFFF below 2^32, the worst
// case being n bytes of 0xFF. It is 5552, as from halves below the modulus.
constexpr std::size_t make_longest_run()
{
    std::uint64_t n = 0;
    const auto worst = [](std::uint64_t bytes) { return 255 * bytes * (bytes + 1) / 2 + (bytes + 1) * 0xFFFF; };
    while (worst(n + 1) <= 0xFFFFFFFF)
        ++n;
    return static_cast<std::size_t>(n);
}

inline constexpr std::size_t longest_run = make_longest_run();
static_assert(longest_run == 5552);

} // namespace adler32_bounds
