#pragma once
// Words read from memory byte by byte, the first byte lowest: the same value
// on every byte order, and a single load where the processor is
// little-endian.

#include <cstddef>

template <class Word>
constexpr Word load_little_endian(const unsigned char *at)
{
    Word word = 0;
    for (std::size_t i = sizeof(Word); i-- > 0;)
        word = static_cast<Word>(word << 8) | at[i];
    return word;
}
