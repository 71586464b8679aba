#pragma once
// Splits a fuzzer's input into the choices of one case (start values, cut
// points) and the data to checksum. Numbers are assembled byte by byte, so a
// corpus file means the same case on every processor. An input that ends
// early yields zeros for the choices it lacks.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fuzz_input {

class reader {
public:
    reader(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    std::uint32_t u8() { return take(1); }
    std::uint32_t u16() { return take(2); }
    std::uint32_t u32() { return take(4); }

    // Up to `most` cut points into the data: the last choice to take, since
    // the points are placed within what remains after them, in ascending
    // order from 0 to rest_size().
    std::vector<std::size_t> cuts(std::uint32_t most)
    {
        std::vector<std::size_t> at(u8() % (most + 1));
        for (auto &cut : at)
            cut = u16();
        for (auto &cut : at)
            cut %= size_ + 1;
        std::sort(at.begin(), at.end());
        return at;
    }

    // Everything not taken yet: the data of the case.
    const std::uint8_t *rest() const { return data_; }
    std::size_t rest_size() const { return size_; }

private:
    std::uint32_t take(int bytes)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes && size_ > 0; ++i, ++data_, --size_)
            value |= static_cast<std::uint32_t>(*data_) << (8 * i);
        return value;
    }

    const std::uint8_t *data_;
    std::size_t size_;
};

// A mismatch stops the run with a report, so that libFuzzer keeps the input
// and a replay fails.
inline void expect_equal(std::uint32_t got, std::uint32_t expected, const char *what, const char *kernel = "")
{
    if (got == expected)
        return;
    std::fprintf(stderr, "%s %s: got 0x%08x, expected 0x%08x\n", what, kernel, static_cast<unsigned>(got),
                 static_cast<unsigned>(expected));
    std::abort();
}

} // namespace fuzz_input
