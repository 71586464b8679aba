#pragma once
// What the x86 Adler-32 units share: the sums of a vector's lanes, the step
// of the SSSE3 and AVX2 units at either width, and their frame, which runs
// longer between reductions than that of ../adler32_runs.h. Included after
// their target flags are set (SSSE3 at least), with internal linkage so that
// each unit keeps its own copy.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "adler32_runs.h"

namespace tarvo::engines {

namespace {

std::uint32_t sum_lanes(__m128i v)
{
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
}

// The sum of the 64-bit lanes (through memory on 32-bit x86, which has no
// 64-bit move from a vector).
inline std::uint64_t sum_wide_lanes(__m128i v)
{
#ifdef __x86_64__
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_add_epi64(v, _mm_unpackhi_epi64(v, v))));
#else
    alignas(16) std::uint64_t lanes[2];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), v);
    return lanes[0] + lanes[1];
#endif
}

#ifdef __AVX2__
std::uint32_t sum_lanes(__m256i v)
{
    return sum_lanes(_mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
}

inline std::uint64_t sum_wide_lanes(__m256i v)
{
    return sum_wide_lanes(_mm_add_epi64(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
}
#endif

// What a run of whole blocks gathers (see ../adler32_runs.h), the sums of
// the blocks before each block in 64 bits: the runs of the vector step are
// longer than 32-bit sums allow.
struct wide_totals {
    std::uint32_t sums;
    std::uint64_t earlier_sums;
    std::uint32_t weighted;
};

// The two sums of a state, unreduced: in 64 bits between the long runs, in
// 32 bits for an input that 32-bit sums take whole (adler32_runs.h's
// longest_run), where the totals fit them too.
template <class Word>
struct run_sums {
    Word a, b;
};

// The sums after `bytes` more bytes in blocks of `block_bytes` whose
// totals are `t`.
template <class Word>
void add_totals(run_sums<Word> &s, std::size_t bytes, std::size_t block_bytes, wide_totals t)
{
    s.b += static_cast<Word>(bytes) * s.a + static_cast<Word>(block_bytes * t.earlier_sums) + t.weighted;
    s.a += t.sums;
}

// A vector's worth of constants, as a plain array: std::array's accessors
// would be functions with external linkage, built with the unit's flags.
template <class Element, std::size_t count>
struct constants {
    alignas(64) Element at[count];
};

// Blocks of one vector of V bytes (see ../adler32_runs.h), given the
// operations of one width by `Vectors`:
//   type                         the vector, of V bytes
//   load(at)                     V bytes from anywhere
//   add32(a, b), add16(a, b)     lane sums in 32 and 16 bits
//   group_sums(v)                the sums of each group of 8 bytes, in the
//                                low 32 bits of its 64-bit lane (PSADBW)
//   dot(v, weights)              the bytes times signed byte weights, two
//                                neighbours summed in 16 bits (PMADDUBSW)
//   widen(v)                     neighbouring 16-bit lanes summed in 32
//                                (PMADDWD by ones)
//   times_groups(sums, factors)  the low 32 bits of each 64-bit lane
//                                multiplied (PMULUDQ)
//   last(at, bytes)              1 to V - 1 bytes at the top of a vector,
//                                zero below, reading no byte outside them.
//
// A byte weighs V down to 1 in its block: 8 for each later group of 8 bytes
// plus 8 down to 1 within its group. The groups' sums, which the sums of
// the bytes are gathered in anyway, give the first part once per run; the
// dot product gives the second. The vectors go two at a time, the sums
// before a pair counted once for the pair and the first vector weighing V
// more per byte. Each weight is given less `centre` (the sum of the bytes
// times `centre` is added back once), so that the products of a pair, of
// both signs, are small enough for several pairs to be added in 16 bits
// before they are widened. Per vector that is one load, one group sum, one
// dot product and under three additions and widenings.
//
// A run is as long as the lanes allow, not the 32-bit sums of the state:
// each lane of the group sums gains at most 255 * 8 a block, and of the
// sums before each block at most that for each earlier block. The lanes of
// the weighted bytes are only summed modulo 2^32, which is exact while the
// weighted bytes of a run, 255 (V + 1) / 2 at most per byte, stay below
// 2^32. The lanes are summed, and the state kept, in 64 bits.
template <class Vectors>
struct vector_step {
    using vector = typename Vectors::type;
    static constexpr std::size_t block_bytes = sizeof(vector), groups = block_bytes / 8;
    static constexpr int centre = static_cast<int>(block_bytes + 8) / 2;

    // The dot product's weights: `extra` plus 8 down to 1 in each group,
    // less the centre.
    static constexpr constants<std::int8_t, block_bytes> make_weights(int extra)
    {
        constants<std::int8_t, block_bytes> w{};
        for (std::size_t i = 0; i < block_bytes; ++i)
            w.at[i] = static_cast<std::int8_t>(extra + 8 - static_cast<int>(i % 8) - centre);
        return w;
    }
    static constexpr auto first_weights = make_weights(static_cast<int>(block_bytes)), second_weights = make_weights(0);

    // The most that the 16-bit sum of one pair's products can be above or
    // below zero; the pairs of a pass must stay within the dot product's
    // saturation and the widening, which reads them signed.
    static constexpr int pair_reach(int sign)
    {
        int most = 0;
        for (std::size_t lane = 0; lane < block_bytes; lane += 2) {
            const auto part = [sign](int w) { return sign * w > 0 ? 255 * sign * w : 0; };
            int reach = 0;
            for (std::size_t i = lane; i < lane + 2; ++i)
                reach += part(first_weights.at[i]) + part(second_weights.at[i]);
            most = reach > most ? reach : most;
        }
        return most;
    }
    static constexpr int most_reach = pair_reach(1) > pair_reach(-1) ? pair_reach(1) : pair_reach(-1);
    // As many pairs a pass as their products can be added up in 16 bits
    // (AVX2: 3, SSSE3: 5), but four at most, which the registers of 64-bit
    // x86 hold beside the sums.
    static constexpr std::size_t pairs_per_pass = 0x7FFF / most_reach < 4 ? 0x7FFF / most_reach : 4;
    static_assert(pairs_per_pass >= 1);

    // The bytes of a run, the head block included (see vector_runs below):
    // 1024 blocks, within every bound above.
    static constexpr std::size_t run_blocks = 1024, longest_run = run_blocks * block_bytes;
    static_assert(std::uint64_t{255} * 8 * run_blocks * run_blocks <= 0xFFFFFFFF);
    static_assert(std::uint64_t{255} * longest_run * (block_bytes + 1) / 2 <= 0xFFFFFFFF);

    // The weight of each group for the groups after it, in 64-bit lanes.
    static constexpr constants<std::uint32_t, 2 * groups> make_group_weights()
    {
        constants<std::uint32_t, 2 * groups> w{};
        for (std::size_t g = 0; g < groups; ++g)
            w.at[2 * g] = static_cast<std::uint32_t>(8 * (groups - 1 - g));
        return w;
    }
    static constexpr auto group_weights = make_group_weights();

    static vector constant(const void *at) { return Vectors::load(static_cast<const unsigned char *>(at)); }

    // The totals from the lanes: the dot products, the groups' weights for
    // their sums (each product below 2^32), and the centre for every byte.
    static_assert(std::uint64_t{255} * 8 * run_blocks * 8 * (groups - 1) <= 0xFFFFFFFF);
    static wide_totals gather(vector sum, vector earlier, vector dots)
    {
        const std::uint32_t bytes_sum = static_cast<std::uint32_t>(sum_wide_lanes(sum));
        const vector weighted = Vectors::add32(dots, Vectors::times_groups(sum, constant(group_weights.at)));
        return {bytes_sum, sum_wide_lanes(earlier),
                sum_lanes(weighted) + static_cast<std::uint32_t>(centre) * bytes_sum};
    }

    // The totals of the whole blocks of `bytes` at `at`, after one block
    // `head` where `with_head` says so. The head comes first, so its sums
    // count before every later vector; its products are widened at once,
    // outside the 16-bit sums of the passes.
    template <bool with_head>
    static wide_totals run(const unsigned char *at, std::size_t bytes, [[maybe_unused]] vector head)
    {
        const vector first_w = constant(first_weights.at), second_w = constant(second_weights.at);
        vector sum = Vectors::zero(), earlier_pairs = sum, dots = sum;
        if constexpr (with_head) {
            sum = Vectors::group_sums(head);
            dots = Vectors::widen(Vectors::dot(head, second_w));
        }
        // One pair: its group sums, and its products in 16 bits.
        const auto pair = [&](vector first, vector second) {
            earlier_pairs = Vectors::add32(earlier_pairs, sum);
            sum = Vectors::add32(sum, Vectors::add32(Vectors::group_sums(first), Vectors::group_sums(second)));
            return Vectors::add16(Vectors::dot(first, first_w), Vectors::dot(second, second_w));
        };
        std::size_t vectors = bytes / block_bytes;
        for (; vectors >= 2 * pairs_per_pass; vectors -= 2 * pairs_per_pass) {
            vector products = Vectors::zero();
            for (std::size_t i = 0; i < pairs_per_pass; ++i, at += 2 * block_bytes) {
                vector first = Vectors::load(at), second = Vectors::load(at + block_bytes);
                // Empty statements that claim to change the vectors: without
                // them GCC 12 loads each vector twice, once for each element
                // type that the instructions take, and copies the sums from
                // register to register at every pass (its bug 107892).
                asm("" : "+x"(first), "+x"(second));
                products = Vectors::add16(products, pair(first, second));
            }
            dots = Vectors::add32(dots, Vectors::widen(products));
            asm("" : "+x"(sum), "+x"(earlier_pairs), "+x"(dots));
        }
        for (; vectors >= 2; vectors -= 2, at += 2 * block_bytes)
            dots = Vectors::add32(dots, Vectors::widen(pair(Vectors::load(at), Vectors::load(at + block_bytes))));
        // Counted in vectors, the sums before each pair count twice.
        vector earlier = Vectors::add32(earlier_pairs, earlier_pairs);
        if (vectors % 2 != 0) { // one vector after the pairs
            const vector single = Vectors::load(at);
            earlier = Vectors::add32(earlier, sum);
            sum = Vectors::add32(sum, Vectors::group_sums(single));
            dots = Vectors::add32(dots, Vectors::widen(Vectors::dot(single, second_w)));
        }
        return gather(sum, earlier, dots);
    }

    // 1 to V - 1 bytes at the top of a block, zero below.
    static vector partial(const unsigned char *at, std::size_t bytes) { return Vectors::last(at, bytes); }

    // Adds the last 1 to V - 1 bytes at `at` to the sums.
    template <class Word>
    static void last(run_sums<Word> &s, const unsigned char *at, std::size_t bytes)
    {
        const vector v = partial(at, bytes);
        add_totals(s, bytes, block_bytes,
                   gather(Vectors::group_sums(v), Vectors::zero(), Vectors::widen(Vectors::dot(v, constant(second_weights.at)))));
    }
};

// A whole kernel from the step `Step` (a vector_step): runs of whole blocks,
// each reduced once, then the last bytes. From `aligned_from` bytes on,
// every block of the runs lies at a multiple of its size, since a load that
// crosses a 64-byte line costs two: the bytes before the first such
// boundary go at the top of a block of their own, zero below, taken first in
// the first run, as if the input began at the boundary below them with that
// many zeros. A zero byte leaves A as it is and adds A to B, so B gives that
// back beforehand.
template <class Step, std::size_t aligned_from>
std::uint32_t vector_runs(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    using adler32_runs::modulus;
    constexpr std::size_t block = Step::block_bytes;
    static_assert(aligned_from >= 2 * block);
    // Reduced between runs: 2^16 is 15 modulo 2^16 - 15, so a state below
    // 2^40 (a run adds below 2^38 to B) folds into 32 bits first, without a
    // 64-bit division, which 32-bit x86 calls a function for.
    const auto reduce = [](std::uint64_t x) { return static_cast<std::uint32_t>((x >> 16) * 15 + (x & 0xFFFF)) % modulus; };
    static_assert(aligned_from > adler32_runs::longest_run);
    if (length == 0)
        return adler;
    if (length <= adler32_runs::longest_run) { // one run, in 32 bits
        run_sums<std::uint32_t> s{adler & 0xFFFF, adler >> 16};
        const std::size_t bytes = length / block * block;
        if (bytes > 0)
            add_totals(s, bytes, block, Step::template run<false>(data, bytes, typename Step::vector{}));
        if (bytes < length)
            Step::last(s, data + bytes, length - bytes);
        return (s.b % modulus) << 16 | s.a % modulus;
    }
    run_sums<std::uint64_t> s{adler & 0xFFFF, adler >> 16};
    if (const std::size_t zeros = reinterpret_cast<std::uintptr_t>(data) % block; length >= aligned_from && zeros > 0) {
        const std::size_t head = block - zeros;
        s.a %= modulus;
        s.b += zeros * (modulus - s.a);
        const std::size_t bytes = (length - head < Step::longest_run - block ? length - head : Step::longest_run - block) / block * block;
        add_totals(s, block + bytes, block, Step::template run<true>(data + head, bytes, Step::partial(data, head)));
        data += head + bytes;
        length -= head + bytes;
        s = {reduce(s.a), reduce(s.b)};
    }
    while (length >= block) {
        const std::size_t bytes = (length < Step::longest_run ? length : Step::longest_run) / block * block;
        add_totals(s, bytes, block, Step::template run<false>(data, bytes, typename Step::vector{}));
        data += bytes;
        length -= bytes;
        if (length >= block)
            s = {reduce(s.a), reduce(s.b)};
    }
    if (length > 0)
        Step::last(s, data, length);
    return reduce(s.b) << 16 | reduce(s.a);
}

} // namespace

} // namespace tarvo::engines
