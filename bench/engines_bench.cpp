// Throughput of each engine and each of its kernels in bytes per second,
// beside the plain forms and, where installed, zlib, libdeflate and ISA-L:
// chained calls of 8 KiB over a buffer that stays in cache, as the file loop
// makes them, and one call over a large buffer. Compare the figures of one
// run with each other (bench/compare.py prints the ratios): the machine is
// shared, so only ratios within a run mean anything.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "adler32.h"
#include "crc16c.h"
#include "crc32.h"
#include "folding.h"
#include "kernels.h"
#include "reference.h"

#ifdef BENCH_HAVE_ZLIB
#include <zlib.h>
#endif
#ifdef BENCH_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif
#ifdef BENCH_HAVE_ISAL
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#endif

namespace {

// Every function measured, in one shape: a running value, the bytes, their
// number, the new running value.
using checksum = std::function<std::uint32_t(std::uint32_t, const unsigned char *, std::size_t)>;

constexpr std::size_t chunk_bytes = 8192;
constexpr std::size_t cached_bytes = 256 << 10; // chained chunks of 8 KiB
constexpr std::size_t large_bytes = 4 << 20;    // one call

const std::vector<unsigned char> &data()
{
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> v(large_bytes);
        std::mt19937 random(1);
        for (auto &b : v)
            b = static_cast<unsigned char>(random());
        return v;
    }();
    return bytes;
}

void chained(benchmark::State &state, const checksum &update, std::uint32_t initial)
{
    const unsigned char *bytes = data().data();
    for (auto _ : state) {
        std::uint32_t value = initial;
        for (std::size_t at = 0; at < cached_bytes; at += chunk_bytes)
            value = update(value, bytes + at, chunk_bytes);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * cached_bytes));
}

void large(benchmark::State &state, const checksum &update, std::uint32_t initial)
{
    const unsigned char *bytes = data().data();
    for (auto _ : state)
        benchmark::DoNotOptimize(update(initial, bytes, large_bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * large_bytes));
}

// The plain forms each result is defined by.
constexpr auto crc32_byte_table = folding::make_slices<folding::crc32, 1>()[0];

std::uint32_t crc32_plain_table(std::uint32_t crc, const unsigned char *data, std::size_t length)
{
    std::uint32_t reg = ~crc;
    for (std::size_t i = 0; i < length; ++i)
        reg = crc32_byte_table[(reg ^ data[i]) & 0xFF] ^ (reg >> 8);
    return ~reg;
}

std::uint32_t adler32_plain(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    for (std::size_t i = 0; i < length; ++i) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// The augmented CRC-16 with one 256-entry table: the top byte of the
// register leaves, the message byte enters at the bottom.
constexpr auto crc16_byte_table = folding::make_slices<folding::crc16c, 1>()[0];

std::uint32_t crc16_plain_table(std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        reg = (((reg << 8) | data[i]) & 0xFFFF) ^ crc16_byte_table[reg >> 8];
    return reg;
}

struct entry {
    std::string name;
    checksum update;
    std::uint32_t initial;
};

checksum engine(std::uint32_t (*update)(const unsigned char *, std::int32_t, std::uint32_t))
{
    return [update](std::uint32_t value, const unsigned char *bytes, std::size_t length) {
        return update(bytes, static_cast<std::int32_t>(length), value);
    };
}

void add_kernels(std::vector<entry> &entries, const std::string &algorithm, std::span<const kernel> kernels,
                 std::uint32_t initial_state)
{
    for (const kernel &k : kernels)
        if (k.supported())
            entries.push_back({algorithm + "/kernel:" + k.name, k.run, initial_state});
}

std::vector<entry> entries()
{
    std::vector<entry> all;
    all.push_back({"crc32/tarvo", engine(update_crc32), 0});
    add_kernels(all, "crc32", crc32_kernels::list(), 0xFFFFFFFF);
    all.push_back({"crc32/plain-table", crc32_plain_table, 0});
    all.push_back({"adler32/tarvo", engine(update_adler32), 1});
    add_kernels(all, "adler32", adler32_kernels::list(), 1);
    all.push_back({"adler32/plain", adler32_plain, 1});
    all.push_back({"crc16c/tarvo", engine(update_crc16c), 0xFFFF});
    add_kernels(all, "crc16c", crc16c_kernels::list(), 0xFFFF);
    all.push_back({"crc16c/plain-bitwise",
                   [](std::uint32_t reg, const unsigned char *bytes, std::size_t length) {
                       return reference::crc16_register(bytes, length, reg);
                   },
                   0xFFFF});
    all.push_back({"crc16c/plain-table", crc16_plain_table, 0xFFFF});
#ifdef BENCH_HAVE_ZLIB
    all.push_back({"crc32/zlib",
                   [](std::uint32_t crc, const unsigned char *bytes, std::size_t length) {
                       return static_cast<std::uint32_t>(crc32(crc, bytes, static_cast<uInt>(length)));
                   },
                   0});
    all.push_back({"adler32/zlib",
                   [](std::uint32_t adler, const unsigned char *bytes, std::size_t length) {
                       return static_cast<std::uint32_t>(adler32(adler, bytes, static_cast<uInt>(length)));
                   },
                   1});
#endif
#ifdef BENCH_HAVE_LIBDEFLATE
    all.push_back({"crc32/libdeflate", libdeflate_crc32, 0});
    all.push_back({"adler32/libdeflate", libdeflate_adler32, 1});
#endif
#ifdef BENCH_HAVE_ISAL
    all.push_back({"crc32/isal", crc32_gzip_refl, 0});
    all.push_back({"adler32/isal", isal_adler32, 1});
    // T10-DIF is another CRC-16 (poly 0x8BB7), folded the same way: the
    // measure of what folding a 16-bit CRC can reach.
    all.push_back({"crc16c/isal-t10dif",
                   [](std::uint32_t crc, const unsigned char *bytes, std::size_t length) {
                       return std::uint32_t{crc16_t10dif(static_cast<std::uint16_t>(crc), bytes, length)};
                   },
                   0});
#endif
    return all;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    for (const entry &e : entries()) {
        benchmark::RegisterBenchmark((e.name + "/chained-8KiB").c_str(),
                                     [e](benchmark::State &state) { chained(state, e.update, e.initial); });
        benchmark::RegisterBenchmark((e.name + "/one-call-4MiB").c_str(),
                                     [e](benchmark::State &state) { large(state, e.update, e.initial); });
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
