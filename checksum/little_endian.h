#pragma once
// Words read from memory with the first byte lowest: the same value on every
// byte order, and a single load where the processor is little-endian.

#include <bit>
#include <cstddef>
#include <cstring>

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
