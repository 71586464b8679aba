#pragma once
// Words read from memory with the first byte lowest: the same value on every
// byte order, and a single load where the processor is little-endian.
// Internal linkage: kernel units built with instruction-set flags include it
// too, and each keeps its own copy.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tarvo::engines {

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

// The `length` bytes at `data`, 1 to 8, in the low bytes of a word, zero
// above: one load of 8 bytes, two overlapping loads of 4, or three single
// bytes.
inline std::uint64_t load_word(const unsigned char *data, std::size_t length)
{
    const unsigned char *end = data + length;
    if (length == 8)
        return load_little_endian<std::uint64_t>(data);
    if (length >= 4)
        return load_little_endian<std::uint32_t>(data) |
               std::uint64_t{load_little_endian<std::uint32_t>(end - 4)} << (8 * (length - 4));
    return std::uint64_t{data[0]} | std::uint64_t{data[length / 2]} << (8 * (length / 2)) |
           std::uint64_t{end[-1]} << (8 * (length - 1));
}

} // namespace

} // namespace tarvo::engines
