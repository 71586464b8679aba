#pragma once
// What the fold drivers that fold the last whole blocks three at a time
// share (x86/family_fold.h, power/vpmsum_fold.h, riscv64/zbc_fold.h).
// Internal linkage: each kernel unit keeps its own copy, built with its own
// flags.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace tarvo::engines {

namespace {

// The whole blocks left after the lanes of the folders that fold the last
// ones onto the block before them three at a time (x86, POWER): three at a
// time while there are, then the one or two left. `fold_onto_last(block,
// data, count)` folds `count` blocks at `data`, given as a
// std::integral_constant, onto `block`. Leaves fewer than 16 bytes.
template <typename Folded, typename FoldOntoLast>
[[gnu::always_inline]] inline Folded fold_blocks_left(Folded f, FoldOntoLast fold_onto_last)
{
    for (; f.length >= 48; f.data += 48, f.length -= 48)
        f.block = fold_onto_last(f.block, f.data, std::integral_constant<std::size_t, 3>{});
    if (f.length >= 32) {
        f.block = fold_onto_last(f.block, f.data, std::integral_constant<std::size_t, 2>{});
        f.data += 32;
        f.length -= 32;
    } else if (f.length >= 16) {
        f.block = fold_onto_last(f.block, f.data, std::integral_constant<std::size_t, 1>{});
        f.data += 16;
        f.length -= 16;
    }
    return f;
}

} // namespace

} // namespace tarvo::engines
