#pragma once
// Words read from memory with the first byte lowest: the same value on every
// byte order, and a single load where the processor is little-endian.
// Internal linkage: kernel units built with instruction-set flags include it
// too, and each keeps its own copy.

#include <bit>
#include <cstddef>
#include <cstring>

namespace {

template <class Word>
Word load_little_endian(const unsigned char *at)
{
    Word word;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native != std::endian::little) {
        Word swapped = 0;
        for (std::size_t i = 0; i < sizeof word; ++i, word >>= 8)
            swapped = static_cast<Word>(swapped << 8) | (word & 0xFF);
        word = swapped;
    }
    return word;
}

} // namespace
