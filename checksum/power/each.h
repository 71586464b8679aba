#pragma once
// Loops over vectors unrolled at compile time, for the POWER units; internal
// linkage, so that each unit keeps its own copy built with its own flags.

#include <cstddef>
#include <utility>

namespace {

// f(i) for each i below `count`, i a compile-time constant: GCC keeps
// arrays of vectors indexed so in registers, where a loop's index would
// leave them in memory.
template <std::size_t count, typename F>
[[gnu::always_inline]] inline void each(F f)
{
    [&]<std::size_t... i>(std::index_sequence<i...>) { (f(std::integral_constant<std::size_t, i>{}), ...); }(
        std::make_index_sequence<count>{});
}

} // namespace
