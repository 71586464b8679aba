// Differential fuzzing of the class TARVO: random data, element sizes, start
// values, cuts, and streams that deliver the data in random piece sizes or
// fail partway, each result compared with the plain bit-by-bit CRC-32 of
// the tests. One object serves every case, so nothing may carry over.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "reference.h"
#include "tarvo.h"

namespace {

// A stream over the data that hands out at most the next piece size per
// read, and fails with EIO once `fail_at` bytes are read (if set).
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

TARVO crc;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *input, std::size_t input_size)
{
    fuzz_input::reader in(input, input_size);
    const std::uint32_t start = in.u32();
    const int element_size = 1 + static_cast<int>(in.u8() % 16);
    std::vector<std::size_t> pieces(1 + in.u8() % 4);
    for (auto &piece : pieces)
        piece = 1 + in.u16() % 5000;
    const std::uint32_t failure = in.u16();
    const bool fails = failure & 1;
    const auto cuts = in.cuts(8);
    const std::size_t size = in.rest_size();
    const std::uint8_t *data = in.rest();
    const auto *bytes = reinterpret_cast<const char *>(data);
    const int length = static_cast<int>(size);
    const std::uint32_t whole = reference::crc32(data, size);

    fuzz_input::expect_equal(crc.getStringCRC(bytes, length), whole, "getStringCRC");
    fuzz_input::expect_equal(crc.crc, whole, "crc after getStringCRC");

    const int count = length / element_size;
    const auto block_bytes = static_cast<std::size_t>(element_size) * static_cast<std::size_t>(count);
    fuzz_input::expect_equal(crc.getBlockCRC(data, element_size, count), reference::crc32(data, block_bytes),
                             "getBlockCRC");

    // updateCRC chains from any start value and leaves `crc` alone.
    const std::uint32_t before = crc.crc;
    std::uint32_t running = start;
    std::size_t from = 0;
    for (std::size_t to : cuts) {
        running = TARVO::updateCRC(bytes + from, static_cast<int>(to - from), running);
        from = to;
    }
    running = TARVO::updateCRC(bytes + from, static_cast<int>(size - from), running);
    fuzz_input::expect_equal(running, reference::crc32(data, size, start), "updateCRC chained");
    fuzz_input::expect_equal(crc.crc, before, "crc after updateCRC");

    // A stream in random pieces gives the value of the whole; one that fails
    // partway gives 0.
    piecewise_source source{data, size, 0, pieces, 0, fails, (failure >> 1) % (size + 1)};
    const cookie_io_functions_t functions{read_piece, nullptr, nullptr, nullptr};
    FILE *stream = fopencookie(&source, "rb", functions);
    if (!stream)
        std::abort();
    const std::uint32_t expected = fails ? 0 : whole;
    fuzz_input::expect_equal(crc.getFileCRC(stream, true), expected, "getFileCRC");
    fuzz_input::expect_equal(crc.crc, expected, "crc after getFileCRC");
    return 0;
}
