// Differential fuzzing of the class TARVO: random data, element sizes, start
// values, cuts, and streams that deliver the data in random piece sizes or
// fail partway, each result compared with the plain bit-by-bit CRC-32 of
// the tests. The class computes with the CRC-32 engine, so every case runs
// with each of its kernels that this CPU supports. One object serves every
// case, so nothing may carry over.

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "each_kernel.h"
#include "fuzz_input.h"
#include "reference.h"
#include "tarvo.h"

using namespace tarvo::engines;

namespace {

// A stream over the data that hands out at most the next piece size per
// read, and fails with EIO once `fail_at` bytes are read (if `fails`).
struct piecewise_source {
    const std::uint8_t *data;
    std::size_t size, at;
    std::vector<std::size_t> pieces;
    std::size_t next_piece;
    bool fails;
    std::size_t fail_at;
};

ssize_t read_piece(void *cookie, char *buffer, std::size_t wanted)
{
    auto &source = *static_cast<piecewise_source *>(cookie);
    if (source.fails && source.at >= source.fail_at) {
        errno = EIO;
        return -1;
    }
    std::size_t count = source.pieces[source.next_piece++ % source.pieces.size()];
    count = std::min({count, wanted, source.size - source.at});
    if (source.fails)
        count = std::min(count, source.fail_at - source.at);
    if (count == 0)
        return 0; // the end; the data may then be a null pointer
    std::memcpy(buffer, source.data + source.at, count);
    source.at += count;
    return static_cast<ssize_t>(count);
}

// One case: the data and the choices drawn for it.
struct class_case {
    const std::uint8_t *data;
    std::size_t size;
    std::uint32_t start;
    int element_size;
    std::vector<std::size_t> pieces, cuts;
    bool fails;
    std::size_t fail_at;
};

TARVO crc;

void check_class(const class_case &c, const char *kernel)
{
    const auto *bytes = reinterpret_cast<const char *>(c.data);
    const int length = static_cast<int>(c.size);
    const std::uint32_t whole = reference::crc32(c.data, c.size);
    fuzz_input::expect_equal(crc.getStringCRC(bytes, length), whole, "getStringCRC", kernel);
    fuzz_input::expect_equal(crc.crc, whole, "crc after getStringCRC", kernel);

    const int count = length / c.element_size;
    const auto block_bytes = static_cast<std::size_t>(c.element_size) * static_cast<std::size_t>(count);
    fuzz_input::expect_equal(crc.getBlockCRC(c.data, c.element_size, count), reference::crc32(c.data, block_bytes),
                             "getBlockCRC", kernel);

    // updateCRC chains from any start value and leaves `crc` alone.
    const std::uint32_t before = crc.crc;
    std::uint32_t running = c.start;
    std::size_t from = 0;
    for (std::size_t to : c.cuts) {
        running = TARVO::updateCRC(bytes + from, static_cast<int>(to - from), running);
        from = to;
    }
    running = TARVO::updateCRC(bytes + from, static_cast<int>(c.size - from), running);
    fuzz_input::expect_equal(running, reference::crc32(c.data, c.size, c.start), "updateCRC chained", kernel);
    fuzz_input::expect_equal(crc.crc, before, "crc after updateCRC", kernel);

    // A stream in random pieces gives the value of the whole; one that fails
    // partway gives 0.
    piecewise_source source{c.data, c.size, 0, c.pieces, 0, c.fails, c.fail_at};
    const cookie_io_functions_t functions{read_piece, nullptr, nullptr, nullptr};
    FILE *stream = fopencookie(&source, "rb", functions);
    if (!stream)
        std::abort();
    const std::uint32_t expected = c.fails ? 0 : whole;
    fuzz_input::expect_equal(crc.getFileCRC(stream, true), expected, "getFileCRC", kernel);
    fuzz_input::expect_equal(crc.crc, expected, "crc after getFileCRC", kernel);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *input, std::size_t input_size)
{
    fuzz_input::reader in(input, input_size);
    class_case c{};
    c.start = in.u32();
    c.element_size = 1 + static_cast<int>(in.u8() % 16);
    c.pieces.resize(1 + in.u8() % 4);
    for (auto &piece : c.pieces)
        piece = 1 + in.u16() % 5000;
    // Bit 0: the stream fails; bits 1-15: after how many bytes.
    const std::uint32_t failure = in.u16();
    c.cuts = in.cuts(8);
    c.data = in.rest();
    c.size = in.rest_size();
    c.fails = failure & 1;
    c.fail_at = (failure >> 1) % (c.size + 1);
    with_each_kernel(crc32_kernels::choice, [&](std::size_t k) { check_class(c, crc32_kernels::choice.name(k)); });
    return 0;
}
