#pragma once
// A word loaded as it lies in memory, for the arm64 units: the processors
// they run on are little-endian (kernel_lists.h refuses the others), so this
// is the little-endian load, and it is one load instruction, which the
// byte-by-byte form of ../little_endian.h does not become under GCC 12.

#include <cstring>

namespace {

template <class Word>
Word load_word(const unsigned char *at)
{
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

} // namespace
