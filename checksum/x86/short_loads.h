#pragma once
// Inputs shorter than a vector, read without touching a byte outside them,
// and the byte shuffles that place them; for the CRC and the Adler-32 units,
// included after their target flags are set (SSSE3 at least), with internal
// linkage so that each unit keeps its own copy.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "little_endian.h"

namespace tarvo::engines {

namespace {

// A 16-byte shuffle control loaded at shift_controls + k: byte i takes byte
// i + k - 16 of the source, and is zero where that is outside 0 to 15. So
// k = 16 + s moves the bytes down by s, and k = 16 - s moves them up by s;
// where the control's top bit is set, the byte is zero.
alignas(16) constexpr unsigned char shift_controls[48] = {
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,   15,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
};

// Loaded at reverse_controls + 16 - n: the first n bytes in reverse order at
// the bottom, zero above.
alignas(16) constexpr unsigned char reverse_controls[32] = {
    15,   14,   13,   12,   11,   10,   9,    8,    7,    6,    5,    4,    3,    2,    1,    0,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
};

// `word` in the low 64 bits, zero above (_mm_cvtsi64_si128 exists in 64-bit
// mode only).
inline __m128i low_word(std::uint64_t word) { return _mm_set_epi64x(0, static_cast<long long>(word)); }

inline __m128i load_control(const unsigned char *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); }

// v shuffled by the control at shift_controls + at.
inline __m128i shift_bytes(__m128i v, std::size_t at) { return _mm_shuffle_epi8(v, load_control(shift_controls + at)); }

// The `length` bytes at `data`, 1 to 15, in the low bytes of a vector, zero
// above: above 8 bytes the last eight are loaded too, overlapping the
// first.
inline __m128i load_short(const unsigned char *data, std::size_t length)
{
    if (length <= 8)
        return low_word(load_word(data, length));
    // The last eight bytes moved down onto bytes 8 to length - 1.
    const std::uint64_t high = load_little_endian<std::uint64_t>(data + length - 8) >> (8 * (16 - length));
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(load_little_endian<std::uint64_t>(data)));
}

// The same bytes at the top of the vector, zero below.
inline __m128i load_short_at_top(const unsigned char *data, std::size_t length)
{
    return shift_bytes(load_short(data, length), length);
}

} // namespace

} // namespace tarvo::engines
