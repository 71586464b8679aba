#pragma once
// The checksums of tarvo for any bytes in memory, C++17 and later:
//   crc32    CRC-32/ISO-HDLC, zlib's crc32: width 32, poly 0x04C11DB7,
//            init and xorout 0xFFFFFFFF, reflected; check 0xCBF43926.
//   adler32  Adler-32 of RFC 1950, zlib's adler32; check 0x091E01DE.
//   crc16    CRC-16/AUG-CCITT, alias CRC-16/SPI-FUJITSU, what `tarvo -t`
//            prints: width 16, poly 0x1021, init 0x1D0F, not reflected,
//            xorout 0; check 0xE5CC.
// (The check values are those of the nine bytes "123456789".)
//
// Each takes the bytes and the checksum of the bytes before them, which
// defaults to the checksum of no bytes, and returns the checksum of all of
// them: a call over a whole input equals calls over its pieces in order,
// each given the result of the one before. Any size is taken in one call.
// The functions keep no state and may run on any number of threads at once.

#if !defined(__cplusplus) || (__cplusplus < 201703L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 201703L))
#error "tarvo/checksum.h needs C++17 or later (std::string_view): compile with -std=c++17"
#else

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#if __cplusplus >= 202002L
#include <span>
#endif

#include "tarvo/export.h"

namespace tarvo {

// The CRC-32 of the `size` bytes at `data`, continuing from `crc`, the
// CRC-32 of the bytes before them (0 for none). `data` must cover `size`
// readable bytes; with a size of 0 it is not read and may be null, and
// `crc` is returned unchanged.
TARVO_EXPORT std::uint32_t crc32(const void *data, std::size_t size, std::uint32_t crc = 0) noexcept;

// The Adler-32 of the `size` bytes at `data`, continuing from `adler`, the
// Adler-32 of the bytes before them (1 for none). `data` as for crc32; with
// a size of 0, `adler` is returned unchanged.
TARVO_EXPORT std::uint32_t adler32(const void *data, std::size_t size, std::uint32_t adler = 1) noexcept;

// The CRC-16 of the `size` bytes at `data`, continuing from `crc`, the
// CRC-16 of the bytes before them (0x1D0F for none): finished values chain
// directly, crc16(b, nb, crc16(a, na)) is the CRC-16 of a followed by b.
// Only the low 16 bits of `crc` count; the result is below 0x10000. `data`
// as for crc32; with a size of 0, the low 16 bits of `crc` are returned.
TARVO_EXPORT std::uint32_t crc16(const void *data, std::size_t size, std::uint32_t crc = 0x1D0F) noexcept;

// The checksum of a piece A followed by a piece B of `length_b` bytes, from
// crc_a (or adler_a), the checksum of A, and crc_b (adler_b), that of B,
// each computed from the start value alone. A length of 0 gives crc_a for
// crc_b the checksum of no bytes. The time grows with the logarithm of
// `length_b`, any 64-bit length. crc32_combine and adler32_combine give
// what zlib's crc32_combine64 and adler32_combine64 give wherever zlib's
// results are defined: for lengths below 2^63 and, for Adler-32, both
// halves of each value below 65521. Past that, zlib gives up and these go
// on: a length of 2^63 or more moves the CRC over that many bytes, and
// Adler halves of 65521 or more are taken modulo 65521, as the Adler-32
// functions take a start value; the result is always reduced.
TARVO_EXPORT std::uint32_t crc32_combine(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t length_b) noexcept;
TARVO_EXPORT std::uint32_t adler32_combine(std::uint32_t adler_a, std::uint32_t adler_b, std::uint64_t length_b) noexcept;
TARVO_EXPORT std::uint32_t crc16_combine(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t length_b) noexcept;

// zlib.h, where files have 64-bit offsets (_FILE_OFFSET_BITS=64), renames
// crc32_combine and adler32_combine by macros into these, in a program's
// calls of ours too, whichever header it includes first. The same
// functions under those names.
TARVO_EXPORT std::uint32_t crc32_combine64(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t length_b) noexcept;
TARVO_EXPORT std::uint32_t adler32_combine64(std::uint32_t adler_a, std::uint32_t adler_b, std::uint64_t length_b) noexcept;

namespace detail {

// Whether the call is being evaluated at compile time.
constexpr bool constant_evaluation() noexcept
{
#if defined(__cpp_lib_is_constant_evaluated)
    return std::is_constant_evaluated();
#elif defined(__GNUC__) || defined(__clang__) || (defined(_MSC_VER) && _MSC_VER >= 1925)
    return __builtin_is_constant_evaluated();
#else
    return true; // the compile-time form then serves at run time too
#endif
}

// The compile-time forms, a bit at a time from each definition; at run time
// the same values come from the library's engines.

// CRC-32, least significant bit first: the register shifts right and the
// polynomial is taken with its bits in reverse order (0xEDB88320).
constexpr std::uint32_t crc32_polynomial = 0x04C11DB7; // x^32 implied

constexpr std::uint32_t reversed_bits(std::uint32_t value) noexcept
{
    std::uint32_t reversed = 0;
    for (int bit = 0; bit < 32; ++bit, value >>= 1)
        reversed = (reversed << 1) | (value & 1);
    return reversed;
}

constexpr std::uint32_t crc32_bits(std::string_view bytes, std::uint32_t crc) noexcept
{
    std::uint32_t reg = ~crc;
    for (const char c : bytes) {
        reg ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg >> 1) ^ ((reg & 1) ? reversed_bits(crc32_polynomial) : 0);
    }
    return ~reg;
}

// Adler-32: both sums reduced after every byte.
constexpr std::uint32_t adler32_modulus = 65521; // the largest prime below 2^16

constexpr std::uint32_t adler32_bytes(std::string_view bytes, std::uint32_t adler) noexcept
{
    constexpr std::uint32_t modulus = adler32_modulus;
    if (bytes.empty())
        return adler;
    std::uint32_t a = (adler & 0xFFFF) % modulus, b = (adler >> 16) % modulus;
    for (const char c : bytes) {
        a = (a + static_cast<unsigned char>(c)) % modulus;
        b = (b + a) % modulus;
    }
    return b << 16 | a;
}

// CRC-16, most significant bit first, each byte entering the register's top.
constexpr std::uint32_t crc16_polynomial = 0x1021; // x^16 + x^12 + x^5 + 1

constexpr std::uint32_t crc16_bits(std::string_view bytes, std::uint32_t crc) noexcept
{
    std::uint32_t reg = crc & 0xFFFF;
    for (const char c : bytes) {
        reg ^= std::uint32_t{static_cast<unsigned char>(c)} << 8;
        for (int bit = 0; bit < 8; ++bit)
            reg = ((reg << 1) ^ ((reg & 0x8000) ? crc16_polynomial : 0)) & 0xFFFF;
    }
    return reg;
}

} // namespace detail

// The same over the bytes of a string, usable in constant expressions:
// static_assert(tarvo::crc32(std::string_view("123456789")) == 0xCBF43926).
// The second argument is the checksum of the bytes before, never a size: a
// zlib-style call such as crc32(s, s.size()), with a std::string s, does not
// compile (see size_as_start below). Where std::size_t is std::uint32_t
// itself, on 32-bit systems, no overload can tell a size from a checksum:
// pass s, or s.data() and s.size(), there.
constexpr std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0) noexcept
{
    if (detail::constant_evaluation())
        return detail::crc32_bits(bytes, crc);
    return crc32(bytes.data(), bytes.size(), crc);
}

constexpr std::uint32_t adler32(std::string_view bytes, std::uint32_t adler = 1) noexcept
{
    if (detail::constant_evaluation())
        return detail::adler32_bytes(bytes, adler);
    return adler32(bytes.data(), bytes.size(), adler);
}

constexpr std::uint32_t crc16(std::string_view bytes, std::uint32_t crc = 0x1D0F) noexcept
{
    if (detail::constant_evaluation())
        return detail::crc16_bits(bytes, crc);
    return crc16(bytes.data(), bytes.size(), crc);
}

namespace detail {
// A std::size_t where std::uint32_t is meant, on systems where the two
// differ.
template <typename Size>
constexpr bool size_as_start = std::is_same_v<Size, std::size_t> && !std::is_same_v<Size, std::uint32_t>;
} // namespace detail

// crc32(s, s.size()) and the like: a size given where the checksum of the
// bytes before is meant. Deleted, so that the call does not compile instead
// of returning a checksum continued from the size.
template <typename Size, std::enable_if_t<detail::size_as_start<Size>, int> = 0>
std::uint32_t crc32(std::string_view bytes, Size size) = delete;
template <typename Size, std::enable_if_t<detail::size_as_start<Size>, int> = 0>
std::uint32_t adler32(std::string_view bytes, Size size) = delete;
template <typename Size, std::enable_if_t<detail::size_as_start<Size>, int> = 0>
std::uint32_t crc16(std::string_view bytes, Size size) = delete;

#if __cplusplus >= 202002L
// The same over a span of bytes (C++20).
inline std::uint32_t crc32(std::span<const std::byte> bytes, std::uint32_t crc = 0) noexcept
{
    return crc32(bytes.data(), bytes.size(), crc);
}

inline std::uint32_t adler32(std::span<const std::byte> bytes, std::uint32_t adler = 1) noexcept
{
    return adler32(bytes.data(), bytes.size(), adler);
}

inline std::uint32_t crc16(std::span<const std::byte> bytes, std::uint32_t crc = 0x1D0F) noexcept
{
    return crc16(bytes.data(), bytes.size(), crc);
}
#endif

} // namespace tarvo
#endif
