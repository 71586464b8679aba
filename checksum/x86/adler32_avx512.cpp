// Adler-32 with 512-bit vector sums and the VNNI dot product.
#include "x86/adler32_vector.h"
#include "x86/cpu.h"

namespace tarvo::engines {

namespace {

using adler32_runs::totals;

// (Zero-masking extraction, as GCC 12's headers warn of an undefined source
// in _mm512_reduce_add_epi32 and the plain casts.)
std::uint32_t sum_lanes(__m512i v)
{
    return sum_lanes(_mm256_add_epi32(_mm512_maskz_extracti64x4_epi64(0xF, v, 0), _mm512_maskz_extracti64x4_epi64(0xF, v, 1)));
}

// Blocks of one vector of 64 bytes (see ../adler32_runs.h), taken two at a
// time: the bytes of a pair weigh 128 down to 1 in the pair. The dot
// product takes weights of -128 to 127 only, so it weighs the first vector
// 64 down to 1 and the second 0 down to -63, and 64 times the pair's sum
// makes up the difference. Per vector that is one dot product and one sum
// of bytes, and the sums of earlier pairs gain once per pair: counted in
// vectors, each pair's earlier sums count twice.
struct avx512_step {
    static constexpr std::size_t block_bytes = 64;
    static_assert(block_bytes == 1 << 6); // the shift by 6 below

    // 64 down to 1 in memory order.
    static __m512i weights()
    {
        return _mm512_set_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                               26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
                               49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64);
    }

    static totals run(const unsigned char *at, std::size_t bytes)
    {
        const __m512i zero = _mm512_setzero_si512(), first_weights = weights();
        const __m512i second_weights = _mm512_sub_epi8(first_weights, _mm512_set1_epi8(block_bytes));
        __m512i sum = zero, earlier_pairs = zero, weighted_first = zero, weighted_second = zero;
        const unsigned char *end = at + bytes;
        for (; at + 2 * block_bytes <= end; at += 2 * block_bytes) {
            __m512i first = _mm512_loadu_si512(at), second = _mm512_loadu_si512(at + block_bytes);
            // Empty statements that claim to change the vectors: without
            // them GCC 12 loads each vector twice, once for each element type
            // that the instructions take, and copies the dot products'
            // sums from register to register at every pair (its bug 107892),
            // which costs a third of the speed.
            asm("" : "+v"(first), "+v"(second));
            weighted_first = _mm512_dpbusd_epi32(weighted_first, first, first_weights);
            weighted_second = _mm512_dpbusd_epi32(weighted_second, second, second_weights);
            earlier_pairs = _mm512_add_epi32(earlier_pairs, sum);
            sum = _mm512_add_epi32(sum, _mm512_add_epi32(_mm512_sad_epu8(first, zero), _mm512_sad_epu8(second, zero)));
            asm("" : "+v"(weighted_first), "+v"(weighted_second), "+v"(sum), "+v"(earlier_pairs));
        }
        // The lanes gathered once: the pairs' weighted bytes with 64 times
        // their sums, and their earlier sums counted twice. (The zero-masking
        // shift keeps GCC 12's headers from warning of an undefined source.)
        __m512i weighted =
            _mm512_add_epi32(_mm512_add_epi32(weighted_first, weighted_second), _mm512_maskz_slli_epi32(0xFFFF, sum, 6));
        __m512i earlier = _mm512_add_epi32(earlier_pairs, earlier_pairs);
        if (at < end) { // one vector after the pairs, weighed 64 down to 1
            const __m512i single = _mm512_loadu_si512(at);
            earlier = _mm512_add_epi32(earlier, sum);
            sum = _mm512_add_epi32(sum, _mm512_sad_epu8(single, zero));
            weighted = _mm512_dpbusd_epi32(weighted, single, first_weights);
        }
        return {sum_lanes(sum), sum_lanes(earlier), sum_lanes(weighted)};
    }

    // The last 1 to 63 bytes by a masked load, which reads no byte outside
    // them. They weigh 64 - i where length - i is due: the difference is
    // (64 - length) times their sum.
    static void last(adler32_runs::sums &s, const unsigned char *, const unsigned char *at, std::size_t bytes)
    {
        const __m512i zero = _mm512_setzero_si512();
        const __m512i v = _mm512_maskz_loadu_epi8(~std::uint64_t{0} >> (block_bytes - bytes), at);
        const std::uint32_t sum = sum_lanes(_mm512_sad_epu8(v, zero));
        const std::uint32_t weighted = sum_lanes(_mm512_dpbusd_epi32(zero, v, weights()));
        adler32_runs::add_totals(s, bytes, block_bytes, {sum, 0, weighted - static_cast<std::uint32_t>(block_bytes - bytes) * sum});
    }
};

// A load that crosses a 64-byte line costs two. From this many bytes on,
// the bytes before the first line boundary are summed on their own, so that
// every vector of the runs lies within one line.
constexpr std::size_t aligned_from = 1024;

} // namespace

std::uint32_t x86::adler32_avx512(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    constexpr std::size_t line = avx512_step::block_bytes;
    if (length >= aligned_from) {
        if (const std::size_t head = (line - reinterpret_cast<std::uintptr_t>(data) % line) % line; head > 0) {
            adler32_runs::sums s{adler & 0xFFFF, adler >> 16};
            avx512_step::last(s, data, data, head);
            adler = (s.b % adler32_runs::modulus) << 16 | s.a % adler32_runs::modulus;
            data += head;
            length -= head;
        }
    }
    return adler32_runs::sum_runs<avx512_step>(adler, data, length);
}

} // namespace tarvo::engines
