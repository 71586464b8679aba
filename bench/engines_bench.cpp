// Throughput of each engine in bytes per second: chained calls of 8 KiB, as
// the file loop makes them, and one call over a large buffer.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "adler32.h"
#include "crc16c.h"
#include "crc32.h"

namespace {

using update_function = std::uint32_t (*)(const unsigned char *, std::int32_t, std::uint32_t);

const std::vector<unsigned char> &data()
{
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> v(1 << 20);
        std::mt19937 random(1);
        for (auto &b : v)
            b = static_cast<unsigned char>(random());
        return v;
    }();
    return bytes;
}

void chained(benchmark::State &state, update_function update, std::uint32_t initial)
{
    const auto chunk = static_cast<std::int32_t>(state.range(0));
    const auto &bytes = data();
    for (auto _ : state) {
        std::uint32_t value = initial;
        for (std::size_t at = 0; at + static_cast<std::size_t>(chunk) <= bytes.size(); at += static_cast<std::size_t>(chunk))
            value = update(bytes.data() + at, chunk, value);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size() / static_cast<std::size_t>(chunk) * static_cast<std::size_t>(chunk)));
}

} // namespace

BENCHMARK_CAPTURE(chained, crc32, update_crc32, 0)->Arg(8192)->Arg(1 << 20);
BENCHMARK_CAPTURE(chained, adler32, update_adler32, 1)->Arg(8192)->Arg(1 << 20);
BENCHMARK_CAPTURE(chained, crc16c, update_crc16c, 0xFFFF)->Arg(8192)->Arg(1 << 20);

BENCHMARK_MAIN();
