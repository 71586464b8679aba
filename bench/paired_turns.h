#pragma once
// What the benchmarks that pair ours with a peer share: the call sizes, the
// data, the calls' unaligned starts, and the turns themselves.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "random_bytes.h"

namespace paired_turns {

inline constexpr std::size_t sizes[] = {1,    8,    15,   16,   31,   63,   64,   127,   255,  256,
                                        511,  1000, 1024, 4095, 4096, 8191, 8192, 65536, 1 << 20};
inline constexpr std::size_t buffer_bytes = (2 << 20) + 64;

inline const std::vector<unsigned char> &data()
{
    static const std::vector<unsigned char> bytes = [] {
        std::mt19937 random(1);
        return random_bytes(random, buffer_bytes);
    }();
    return bytes;
}

// Up to 64 calls of `size` bytes over 256 KiB or less, apart from each
// other, each 1 to 15 bytes past a 16-byte boundary.
inline std::vector<const unsigned char *> unaligned_starts(std::size_t size)
{
    const std::size_t spacing = (size + 64) / 16 * 16;
    const std::size_t calls = std::clamp<std::size_t>((256 << 10) / spacing, 1, 64);
    std::vector<const unsigned char *> starts;
    for (std::size_t i = 0; i < calls; ++i)
        starts.push_back(data().data() + i * spacing + 1 + i * 5 % 15);
    return starts;
}

// Ours and a peer in turns, each turn long enough (50 us) for the clock to
// be exact; which goes first alternates, so that neither always follows the
// other. `ours(repeat)` and `peer(repeat)` give the time in ns of `repeat`
// passes over the same calls, of `pass_bytes` bytes in all. The counter
// "ratio" is the median of peer time / our time (above 1: ours is faster),
// so that load from elsewhere on a shared machine falls on single turns.
template <class Ours, class Peer>
void run(benchmark::State &state, const Ours &ours, const Peer &peer, std::size_t pass_bytes)
{
    ours(1); // warm both, and the data
    const double once = std::max(peer(1), ours(1));
    const auto repeat = static_cast<std::size_t>(std::clamp(50e3 / std::max(once, 1.0), 1.0, 1e6));
    std::vector<double> ratios;
    bool ours_first = true;
    for (auto _ : state) {
        double our_time = 0, peer_time = 0;
        if (ours_first) {
            our_time = ours(repeat);
            peer_time = peer(repeat);
        } else {
            peer_time = peer(repeat);
            our_time = ours(repeat);
        }
        ours_first = !ours_first;
        ratios.push_back(peer_time / our_time);
    }
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    state.counters["ratio"] = ratios[ratios.size() / 2];
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * repeat * pass_bytes));
}

// Two entries of a benchmark in turns over the same calls of `size` bytes,
// chained or independent: each entry's time(size, chained, starts, repeat)
// gives the ns of `repeat` passes over the calls at `starts`.
template <class Entry>
void pair(benchmark::State &state, const Entry &ours, const Entry &peer, std::size_t size, bool chained)
{
    const auto starts = unaligned_starts(size);
    run(
        state, [&](std::size_t repeat) { return ours.time(size, chained, starts, repeat); },
        [&](std::size_t repeat) { return peer.time(size, chained, starts, repeat); }, starts.size() * size);
}

} // namespace paired_turns
