// Differential fuzzing of the three engines: random data, random start
// values and random cuts into pieces, fed through the public functions with
// each kernel this CPU can run chosen in turn, and each kernel also called
// directly on every piece, so that short pieces reach the short paths; every
// result is compared with the plain bit-by-bit forms of the tests.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "crc16c.h"
#include "each_kernel.h"
#include "engine_table.h"
#include "fuzz_input.h"
#include "reference.h"

using namespace tarvo::engines;

namespace {

using engine_table::engine;

// Feeds the data to `update` piece by piece, cut at `cuts`.
template <class Update>
std::uint32_t chained(Update update, const std::uint8_t *data, std::size_t size, const std::vector<std::size_t> &cuts,
                      std::uint32_t value)
{
    std::size_t from = 0;
    for (std::size_t to : cuts) {
        value = update(data + from, to - from, value);
        from = to;
    }
    return update(data + from, size - from, value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *input, std::size_t input_size)
{
    fuzz_input::reader in(input, input_size);
    // Half of the cases start from the standard initial values, the others
    // from any value the engine accepts.
    const bool standard_start = in.u8() & 1;
    std::uint32_t starts[std::size(engine_table::engines)];
    for (std::size_t i = 0; i < std::size(starts); ++i) {
        const engine &e = engine_table::engines[i];
        starts[i] = standard_start ? e.initial : (e.value_mask > 0xFFFF ? in.u32() : in.u16());
    }
    const auto cuts = in.cuts(8);
    const std::size_t size = in.rest_size();
    const std::uint8_t *data = in.rest();

    for (std::size_t i = 0; i < std::size(starts); ++i) {
        const engine &e = engine_table::engines[i];
        const std::uint32_t start = starts[i];
        const std::uint32_t expected = e.oracle(data, size, start);
        with_each_kernel(*e.kernels, [&](std::size_t k) {
            const char *name = e.kernels->name(k);
            const auto update = [&](const std::uint8_t *at, std::size_t length, std::uint32_t value) {
                return e.update(at, static_cast<std::int32_t>(length), value);
            };
            fuzz_input::expect_equal(chained(update, data, size, cuts, start), expected, e.name, name);
            // The kernel itself, in its own state (kernels.h), from that value.
            const auto run = [&](const std::uint8_t *at, std::size_t length, std::uint32_t value) {
                return e.kernels->run(k, value, at, length);
            };
            fuzz_input::expect_equal(chained(run, data, size, cuts, start), e.kernel_oracle(data, size, start), e.name,
                                     name);
        });
    }
    if (standard_start)
        fuzz_input::expect_equal(finalize_crc16c(update_crc16c(data, static_cast<std::int32_t>(size), 0xFFFF)),
                                 reference::crc16_direct(data, size), "crc16c finished");
    return 0;
}
