// Throughput of each engine and each of its kernels in bytes per second,
// beside the plain forms and, where installed, zlib, libdeflate and ISA-L,
// over every size class from 1 byte to 1 MiB, hot in cache, each call
// starting at an unaligned address, in two modes: chained, each call given
// the result of the one before (the latency of a call, as a file loop or a
// stream of records makes them), and independent, each a whole checksum
// from the initial value, the CRC-16 finished too (the throughput when calls
// overlap). Compare the figures of one run with
// each other (bench/compare.py prints the ratios): the machine is shared, so
// only ratios within a run mean anything.
//
// The pairs ("crc32/tarvo-vs-libdeflate/...") measure that ratio directly:
// the public function and one peer take turns over the same calls, a fraction
// of a millisecond each, and the counter "ratio" is the median over the
// turns of the peer's time over ours (above 1: ours is faster). A burst of
// load from elsewhere then falls on one turn of one pair, not on a whole
// repetition of one side. On x86 with the 512-bit kernels, the CRCs are also
// paired with the multiplier's limit (multiplier_limit.cpp) from 8 KiB on:
// that ratio is the share of the limit they reach; and each Adler-32 kernel
// that the CPU runs is paired with the load-and-add ceiling of its vector
// width (load_add_loop.h) and with the portable kernel from 4 KiB on
// ("adler32/avx2-vs-ceiling/...", "adler32/avx2-vs-portable/...").
//
// --use=<engine>:<kernel> (adler32:avx2, say) makes that engine's public
// function run that kernel from the start, so that the pairs with the peers
// measure it as a CPU whose best kernel it is would run it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "adler32.h"
#include "crc16c.h"
#include "crc32.h"
#include "folding.h"
#include "kernels.h"
#include "paired_turns.h"
#include "reference.h"

#ifdef BENCH_HAVE_MULTIPLIER_LIMIT
#include "multiplier_limit.h"
#include "x86/cpu_choice.h"
#endif
#ifdef BENCH_HAVE_LOAD_ADD_LIMITS
#include "load_add_limit.h"
#endif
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

using namespace tarvo::engines;

namespace {

// Every function measured, in one shape: a running value, the bytes, their
// number, the new running value. A plain pointer, so that every function
// pays the same call.
using checksum = std::uint32_t (*)(std::uint32_t, const unsigned char *, std::size_t);

using paired_turns::sizes;
using paired_turns::unaligned_starts;

// Chained calls carry the running value from one to the next; independent
// ones each compute a whole checksum from the initial value, with `whole`,
// which for CRC-16 finishes the register too, as the peer's value is.
void calls(checksum update, checksum whole, std::uint32_t initial, std::size_t size, bool chained,
           const std::vector<const unsigned char *> &starts)
{
    if (chained) {
        std::uint32_t value = initial;
        for (const unsigned char *start : starts)
            value = update(value, start, size);
        benchmark::DoNotOptimize(value);
    } else
        for (const unsigned char *start : starts)
            benchmark::DoNotOptimize(whole(initial, start, size));
}

void sweep(benchmark::State &state, checksum update, checksum whole, std::uint32_t initial, std::size_t size,
           bool chained)
{
    const auto starts = unaligned_starts(size);
    for (auto _ : state)
        calls(update, whole, initial, size, chained, starts);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * starts.size() * size));
}

// The plain forms each result is defined by.
constexpr auto crc32_slices = folding::make_slices<folding::crc32, 1>();
constexpr const auto &crc32_byte_table = crc32_slices.at[0];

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
constexpr auto crc16_slices = folding::make_slices<folding::crc16_spi_fujitsu, 1>();
constexpr const auto &crc16_byte_table = crc16_slices.at[0];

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
    checksum whole = nullptr; // the update itself when null
    // A kernel's entry: the engine runs kernel `kernel` of `kernels` while
    // the entry is measured.
    const engine_kernels *kernels = nullptr;
    std::size_t kernel = 0;

    // Runs `measure` with the entry's kernel in place, then puts back the
    // kernel that ran before.
    template <class Measure>
    auto with_kernel(Measure measure) const
    {
        if (!kernels)
            return measure();
        const std::size_t before = kernels->current();
        kernels->use(kernel);
        const auto result = measure();
        kernels->use(before);
        return result;
    }

    double time(std::size_t size, bool chained, const std::vector<const unsigned char *> &starts,
                std::size_t repeat) const
    {
        // The time of `repeat` passes of the calls over `starts`, in ns.
        return with_kernel([&] {
            const auto begin = std::chrono::steady_clock::now();
            for (std::size_t r = 0; r < repeat; ++r)
                calls(update, whole ? whole : update, initial, size, chained, starts);
            return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
        });
    }
};

// Each kernel this CPU runs, as its engine runs it, in the engine's state.
template <const engine_kernels &kernels, auto run>
void add_kernels(std::vector<entry> &entries, const std::string &algorithm, std::uint32_t initial_state)
{
    for (std::size_t k = 0; k < kernels.count; ++k)
        if (kernels.runs_here(k))
            entries.push_back({algorithm + "/kernel:" + kernels.name(k), run, initial_state, nullptr, &kernels, k});
}

// Our public functions and the plain forms take the bytes first and the
// running value last.
template <auto update, class Length = std::int32_t>
std::uint32_t bytes_first(std::uint32_t state, const unsigned char *bytes, std::size_t length)
{
    return update(bytes, static_cast<Length>(length), state);
}

// A whole CRC-16: the register from the preset, then finished.
std::uint32_t crc16_finished(std::uint32_t preset, const unsigned char *bytes, std::size_t length)
{
    return finalize_crc16c(update_crc16c(bytes, static_cast<std::int32_t>(length), preset));
}

// The peers take the running value first, each with its own types.
template <auto peer, class State = std::uint32_t, class Length = std::size_t>
[[maybe_unused]] std::uint32_t value_first(std::uint32_t state, const unsigned char *bytes, std::size_t length)
{
    return static_cast<std::uint32_t>(peer(static_cast<State>(state), bytes, static_cast<Length>(length)));
}

std::vector<entry> entries()
{
    std::vector<entry> all;
    all.push_back({"crc32/tarvo", bytes_first<update_crc32>, 0});
    add_kernels<crc32_kernels::choice, crc32_kernels::run>(all, "crc32", 0xFFFFFFFF);
    all.push_back({"crc32/plain-table", crc32_plain_table, 0});
    all.push_back({"adler32/tarvo", bytes_first<update_adler32>, 1});
    add_kernels<adler32_kernels::choice, adler32_kernels::run>(all, "adler32", 1);
    all.push_back({"adler32/plain", adler32_plain, 1});
    all.push_back({"crc16_spi_fujitsu/tarvo", bytes_first<update_crc16c>, 0xFFFF, crc16_finished});
    // The kernels run the direct register, from the catalogue's initial value.
    add_kernels<crc16_spi_fujitsu_kernels::choice, crc16_spi_fujitsu_kernels::run>(all, "crc16_spi_fujitsu", 0x1D0F);
    all.push_back({"crc16_spi_fujitsu/plain-bitwise", bytes_first<reference::crc16_register, std::size_t>, 0xFFFF});
    all.push_back({"crc16_spi_fujitsu/plain-table", crc16_plain_table, 0xFFFF});
#ifdef BENCH_HAVE_ZLIB
    all.push_back({"crc32/zlib", value_first<crc32, uLong, uInt>, 0});
    all.push_back({"adler32/zlib", value_first<adler32, uLong, uInt>, 1});
#endif
#ifdef BENCH_HAVE_LIBDEFLATE
    all.push_back({"crc32/libdeflate", value_first<libdeflate_crc32>, 0});
    all.push_back({"adler32/libdeflate", value_first<libdeflate_adler32>, 1});
#endif
#ifdef BENCH_HAVE_ISAL
    all.push_back({"crc32/isal", value_first<crc32_gzip_refl>, 0});
    all.push_back({"adler32/isal", value_first<isal_adler32>, 1});
    // T10-DIF is another CRC-16 (poly 0x8BB7), folded the same way: the
    // measure of what folding a 16-bit CRC can reach.
    all.push_back({"crc16_spi_fujitsu/isal-t10dif", value_first<crc16_t10dif, std::uint16_t>, 0});
#endif
    return all;
}

// A benchmark's name: what it measures, the size and the mode.
std::string benchmark_name(std::string subject, std::size_t size, bool chained)
{
    subject += '/';
    subject += std::to_string(size);
    subject += chained ? "/chained" : "/independent";
    return subject;
}

// The algorithm of an entry's name: the part before the first slash.
std::string algorithm_of(const std::string &name) { return name.substr(0, name.find('/')); }

// Takes the option --use=<engine>:<kernel> out of the arguments and makes
// the engine's public function run the kernel; false if no such kernel runs
// here.
bool use_kernel(int &argc, char **argv)
{
    const std::string option = "--use=";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!argument.starts_with(option))
            continue;
        const std::string choice = argument.substr(option.size());
        const std::pair<const char *, const engine_kernels *> engines[] = {
            {"crc32", &crc32_kernels::choice}, {"adler32", &adler32_kernels::choice}, {"crc16_spi_fujitsu", &crc16_spi_fujitsu_kernels::choice}};
        bool found = false;
        for (const auto &[name, kernels] : engines)
            for (std::size_t k = 0; k < kernels->count; ++k)
                if (choice == std::string(name) + ':' + kernels->name(k) && kernels->runs_here(k)) {
                    kernels->use(k);
                    found = true;
                }
        if (!found) {
            std::fprintf(stderr, "engines_bench: no kernel %s runs on this CPU\n", choice.c_str());
            return false;
        }
        std::copy(argv + i + 1, argv + argc, argv + i);
        --argc;
        --i;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (!use_kernel(argc, argv))
        return 1;
    benchmark::Initialize(&argc, argv);
    const std::vector<entry> all = entries();
    for (const entry &e : all)
        for (std::size_t size : sizes)
            for (bool chained : {true, false})
                benchmark::RegisterBenchmark(benchmark_name(e.name, size, chained).c_str(),
                                             [e, size, chained](benchmark::State &state) {
                                                 e.with_kernel([&] {
                                                     sweep(state, e.update, e.whole ? e.whole : e.update, e.initial,
                                                           size, chained);
                                                     return 0;
                                                 });
                                             });
    // Each public function paired with each peer of its algorithm, that is
    // every entry but the public function, the kernels and the plain forms.
    const auto register_pair = [](const entry &ours, const entry &other, const std::string &versus, std::size_t size,
                                  bool chained) {
        std::string name = algorithm_of(ours.name);
        name += '/';
        name += versus;
        benchmark::RegisterBenchmark(benchmark_name(std::move(name), size, chained).c_str(),
                                     [&ours, &other, size, chained](benchmark::State &state) {
                                         paired_turns::pair(state, ours, other, size, chained);
                                     });
    };
    for (const entry &ours : all) {
        if (!ours.name.ends_with("/tarvo"))
            continue;
        for (const entry &peer : all) {
            if (algorithm_of(peer.name) != algorithm_of(ours.name))
                continue;
            const std::string who = peer.name.substr(peer.name.find('/') + 1);
            if (who == "tarvo" || who.find(':') != std::string::npos || who.starts_with("plain"))
                continue;
            for (std::size_t size : sizes)
                for (bool chained : {true, false})
                    register_pair(ours, peer, "tarvo-vs-" + who, size, chained);
        }
#ifdef BENCH_HAVE_MULTIPLIER_LIMIT
        // The CRCs against the multiplier's limit, on x86 with the 512-bit
        // kernels, from 8 KiB on.
        static const entry limit{"multiplier", multiplier_limit, 0};
        if (algorithm_of(ours.name) != "adler32" && x86::runs_vpclmul_avx512(this_cpu()))
            for (std::size_t size : sizes)
                if (size >= 8192)
                    register_pair(ours, limit, "tarvo-vs-multiplier", size, true);
#endif
    }
#ifdef BENCH_HAVE_LOAD_ADD_LIMITS
    // Each Adler-32 kernel that this CPU runs (those in `all`) against the
    // load-and-add ceiling of its width and against the portable kernel,
    // from 4 KiB on.
    static const entry ceilings[] = {{"ssse3", load_add_128, 1}, {"avx2", load_add_256, 1}, {"avx512", load_add_512, 1}};
    const auto portable = std::find_if(all.begin(), all.end(), [](const entry &e) { return e.name == "adler32/kernel:portable"; });
    for (const entry &ceiling : ceilings)
        for (const entry &k : all)
            if (k.name == "adler32/kernel:" + ceiling.name)
                for (std::size_t size : sizes)
                    if (size >= 4095) {
                        register_pair(k, ceiling, ceiling.name + "-vs-ceiling", size, true);
                        register_pair(k, *portable, ceiling.name + "-vs-portable", size, true);
                    }
#endif
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
