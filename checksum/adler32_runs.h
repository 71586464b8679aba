#pragma once
// The frame of every Adler-32 kernel: how long the sums may grow before they
// must be reduced, and the runs of whole blocks between reductions. A kernel
// gives only its step; the frame is in an unnamed namespace, so that each
// kernel unit, built with its own instruction-set flags, keeps its own copy.
//
// Over a run of n bytes in blocks of V bytes, A gains the sum of the bytes
// and B gains n * A, plus V times the sum of each block counted once for
// every block after it, plus each block's bytes weighted V down to 1. The
// runs are as long as the 32-bit sums allow, so the modulus is taken once
// per run.

#include <cstddef>
#include <cstdint>

namespace tarvo::engines {

namespace adler32_runs {

// The largest prime below 2^16.
inline constexpr std::uint32_t modulus = 65521;

// The most bytes that 32-bit sums take unreduced, from any halves (up to
// 0xFFFF, so a state need not be reduced before it is continued): the
// largest n with 255 n (n + 1) / 2 + (n + 1) 0xFFFF below 2^32, the worst
// case being n bytes of 0xFF. It is 5552, as from halves below the modulus.
constexpr std::size_t make_longest_run()
{
    std::uint64_t n = 0;
    const auto worst = [](std::uint64_t bytes) { return 255 * bytes * (bytes + 1) / 2 + (bytes + 1) * 0xFFFF; };
    while (worst(n + 1) <= 0xFFFFFFFF)
        ++n;
    return static_cast<std::size_t>(n);
}

inline constexpr std::size_t longest_run = make_longest_run();
static_assert(longest_run == 5552);

// What a step gathers over a run of whole blocks: the sum of the bytes, the
// sums of the blocks before each block added up, and the bytes weighted
// within their blocks, V down to 1.
struct totals {
    std::uint32_t sums, earlier_sums, weighted;
};

// The two sums of a state, unreduced between runs.
struct sums {
    std::uint32_t a, b;
};

namespace {

// The sums after `bytes` more bytes, in blocks of `block_bytes`, whose
// totals are `t`; unreduced.
inline void add_totals(sums &s, std::size_t bytes, std::size_t block_bytes, totals t)
{
    s.b += static_cast<std::uint32_t>(bytes) * s.a + static_cast<std::uint32_t>(block_bytes) * t.earlier_sums + t.weighted;
    s.a += t.sums;
}

// Bytes one at a time.
inline void add_bytes(sums &s, const unsigned char *data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        s.a += data[i];
        s.b += s.a;
    }
}

// The state after `length` more bytes one at a time, reduced: the plain
// form, for inputs too short for a step, under 16 bytes. A stays below
// twice the modulus (65535 + 15 * 255), so one subtraction reduces it.
inline std::uint32_t sum_bytes(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    sums s{adler & 0xFFFF, adler >> 16};
    add_bytes(s, data, length);
    static_assert(0xFFFF + 15 * 0xFF < 2 * modulus);
    const std::uint32_t a = s.a >= modulus ? s.a - modulus : s.a;
    if (length == 1) {
        // One byte leaves B below three times the modulus (65535 + 65535 +
        // 255): two subtractions, a shorter chain than the division's
        // multiplications, which a chain of one-byte calls waits on.
        static_assert(0xFFFF + 0xFFFF + 0xFF < 3 * modulus);
        std::uint32_t b = s.b >= modulus ? s.b - modulus : s.b;
        b = b >= modulus ? b - modulus : b;
        return b << 16 | a;
    }
    return (s.b % modulus) << 16 | a;
}

// A whole kernel from its step `Step`, made once per call (its constructor
// may set up constants), which gives
//   block_bytes                  V, the bytes of a block;
//   run(data, bytes)             the totals of `bytes` (whole blocks, at
//                                most longest_run) at `data`;
//   last(s, start, data, length) (optional) adds the last `length` bytes
//                                at `data` (1 to V - 1) to the sums,
//                                unreduced; `start` is where the input
//                                began, for loads that reach back; without
//                                it they go byte by byte.
template <class Step>
std::uint32_t sum_runs(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    constexpr std::size_t block = Step::block_bytes, run_bytes = longest_run / block * block;
    if (length == 0)
        return adler;
    sums s{adler & 0xFFFF, adler >> 16};
    const unsigned char *const start = data;
    const Step step{};
    while (length >= block) {
        // (No std::min: its copy would have external linkage.)
        const std::size_t bytes = (length < run_bytes ? length : run_bytes) / block * block;
        add_totals(s, bytes, block, step.run(data, bytes));
        s.a %= modulus;
        s.b %= modulus;
        data += bytes;
        length -= bytes;
    }
    if (length > 0) {
        if constexpr (requires { &Step::last; })
            step.last(s, start, data, length);
        else
            add_bytes(s, data, length);
    }
    return (s.b % modulus) << 16 | s.a % modulus;
}

} // namespace
} // namespace adler32_runs

} // namespace tarvo::engines
