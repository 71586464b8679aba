// Differential fuzzing of the three engines: random data, random start
// values and random cuts into pieces, fed through the public functions with
// each kernel this CPU can run chosen in turn, and every result compared
// with the plain bit-by-bit forms of the tests.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "adler32.h"
#include "crc16c.h"
#include "crc32.h"
#include "each_kernel.h"
#include "fuzz_input.h"
#include "reference.h"

namespace {

using update_function = std::uint32_t (*)(const unsigned char *, std::int32_t, std::uint32_t);

// Feeds the data to `update` piece by piece, cut at `cuts`.
std::uint32_t chained(update_function update, const std::uint8_t *data, std::size_t size,
                      const std::vector<std::size_t> &cuts, std::uint32_t value)
{
    std::size_t from = 0;
    for (std::size_t to : cuts) {
        value = update(data + from, static_cast<std::int32_t>(to - from), value);
        from = to;
    }
    return update(data + from, static_cast<std::int32_t>(size - from), value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *input, std::size_t input_size)
{
    fuzz_input::reader in(input, input_size);
    // Half of the cases start from the standard initial values, the others
    // from any value the engine accepts.
    const bool standard_start = in.u8() & 1;
    const std::uint32_t crc_start = standard_start ? 0 : in.u32();
    const std::uint32_t adler_start = standard_start ? 1 : in.u32();
    const std::uint32_t crc16_start = standard_start ? 0xFFFF : in.u16();
    const auto cuts = in.cuts(8);
    const std::size_t size = in.rest_size();
    const std::uint8_t *data = in.rest();

    const std::uint32_t crc = reference::crc32(data, size, crc_start);
    with_each_kernel(crc32_kernels::list(), crc32_kernels::use, [&](const char *name) {
        fuzz_input::expect_equal(chained(update_crc32, data, size, cuts, crc_start), crc, "crc32", name);
    });
    const std::uint32_t adler = reference::adler32(data, size, adler_start);
    with_each_kernel(adler32_kernels::list(), adler32_kernels::use, [&](const char *name) {
        fuzz_input::expect_equal(chained(update_adler32, data, size, cuts, adler_start), adler, "adler32", name);
    });
    const std::uint32_t crc16 = reference::crc16_register(data, size, crc16_start);
    with_each_kernel(crc16c_kernels::list(), crc16c_kernels::use, [&](const char *name) {
        const std::uint32_t reg = chained(update_crc16c, data, size, cuts, crc16_start);
        fuzz_input::expect_equal(reg, crc16, "crc16 register", name);
        if (standard_start)
            fuzz_input::expect_equal(finalize_crc16c(reg), reference::crc16_direct(data, size), "crc16", name);
    });
    return 0;
}
