#pragma once
// A loop over the lanes of the vector kernels with a compile-time constant
// for each lane, so that arrays of vectors indexed by it stay in registers.
// Internal linkage: each kernel unit keeps its own copy, built with its own
// flags.

#include <cstddef>
#include <utility>

namespace tarvo::engines {

namespace {

// f(i) for each lane, i.value a compile-time constant (read as a member,
// so that no conversion function of the library is called).
template <std::size_t lanes, typename F>
[[gnu::always_inline]] inline void each_lane(F f)
{
    [&]<std::size_t... i>(std::index_sequence<i...>) { (f(std::integral_constant<std::size_t, i>{}), ...); }(
        std::make_index_sequence<lanes>{});
}

} // namespace

} // namespace tarvo::engines
