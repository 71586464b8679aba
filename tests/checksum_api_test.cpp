// The functions of tarvo/checksum.h against zlib and the plain bit-by-bit
// forms (reference.h): catalogue values, every length up to 4096 at random
// offsets, random splits, combination up to 2^40 bytes, and one call over
// more than 4 GiB (the suite ChecksumApiLarge).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pages.h"
#include "random_bytes.h"
#include "reference.h"
#include "tarvo/checksum.h"

#ifdef TARVO_HAVE_ZLIB
// With 64-bit file offsets zlib.h renames its combine functions by macros
// into their 64-bit names, ours too: tarvo/checksum.h declares those
// (zlib_first_test.cpp includes the two the other way round).
#include <zlib.h>
#endif

namespace {

using namespace std::string_view_literals;

// Compile time, from the header's own forms: the catalogue values, chaining,
// and a zero byte inside the string.
static_assert(tarvo::crc32(std::string_view("123456789")) == 0xCBF43926);
static_assert(tarvo::adler32("123456789"sv) == 0x091E01DE);
static_assert(tarvo::crc16("123456789"sv) == 0xE5CC);
static_assert(tarvo::crc32(""sv) == 0 && tarvo::adler32(""sv) == 1 && tarvo::crc16(""sv) == 0x1D0F);
static_assert(tarvo::crc32("56789"sv, tarvo::crc32("1234"sv)) == 0xCBF43926);
static_assert(tarvo::adler32("56789"sv, tarvo::adler32("1234"sv)) == 0x091E01DE);
static_assert(tarvo::crc16("56789"sv, tarvo::crc16("1234"sv)) == 0xE5CC);
static_assert(tarvo::crc32("\xFF"sv) == 0xFF000000 && tarvo::adler32("\xFF"sv) == 0x01000100 &&
              tarvo::crc16("\xFF"sv) == 0xD26C);
static_assert(tarvo::crc32("a\0b"sv) != tarvo::crc32("ab"sv));

struct catalogue_case {
    std::string_view input;
    std::uint32_t crc32, adler32, crc16;
};

constexpr catalogue_case catalogue[] = {
    {""sv, 0x00000000, 0x00000001, 0x1D0F},
    {"a"sv, 0xE8B7BE43, 0x00620062, 0xB01B},
    {"abc"sv, 0x352441C2, 0x024D0127, 0x8CDA},
    {"123456789"sv, 0xCBF43926, 0x091E01DE, 0xE5CC},
    {"\xFF"sv, 0xFF000000, 0x01000100, 0xD26C},
};

// Each form at run time: pointer, string and span give the catalogue value,
// and what a constant expression gives.
TEST(ChecksumApi, CatalogueValuesInEveryForm)
{
    for (const auto &c : catalogue) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
        const std::string text(c.input); // not a constant: the run-time path
        const auto span = std::as_bytes(std::span(text));
        EXPECT_EQ(tarvo::crc32(text.data(), text.size()), c.crc32);
        EXPECT_EQ(tarvo::crc32(text), c.crc32);
        EXPECT_EQ(tarvo::crc32(span), c.crc32);
        EXPECT_EQ(tarvo::adler32(text.data(), text.size()), c.adler32);
        EXPECT_EQ(tarvo::adler32(text), c.adler32);
        EXPECT_EQ(tarvo::adler32(span), c.adler32);
        EXPECT_EQ(tarvo::crc16(text.data(), text.size()), c.crc16);
        EXPECT_EQ(tarvo::crc16(text), c.crc16);
        EXPECT_EQ(tarvo::crc16(span), c.crc16);
    }
    // No bytes at a null pointer: the start value, whatever it is.
    EXPECT_EQ(tarvo::crc32(nullptr, 0, 0x12345678), 0x12345678u);
    EXPECT_EQ(tarvo::adler32(nullptr, 0, 0xFFFFFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(tarvo::crc16(nullptr, 0, 0xBEEF), 0xBEEFu);
}

// The oracles: zlib where it is installed, else the bit-by-bit forms.
std::uint32_t expected_crc32(const unsigned char *data, std::size_t size, std::uint32_t crc)
{
#ifdef TARVO_HAVE_ZLIB
    return static_cast<std::uint32_t>(crc32_z(crc, data, size));
#else
    return reference::crc32(data, size, crc);
#endif
}

std::uint32_t expected_adler32(const unsigned char *data, std::size_t size, std::uint32_t adler)
{
#ifdef TARVO_HAVE_ZLIB
    return static_cast<std::uint32_t>(adler32_z(adler, data, size));
#else
    return reference::adler32(data, size, adler);
#endif
}

// A random Adler-32 value with both halves reduced, as the functions return.
std::uint32_t random_adler(std::mt19937 &random)
{
    return static_cast<std::uint32_t>(random() % 65521 << 16 | random() % 65521);
}

// Every length from 0 to 4096 bytes, each at a random offset from a random
// start value: the kernels' paths for short inputs, their tails and the
// first folded blocks. The CRC-16 is checked against the direct bit-by-bit
// form, which is independent of the engine's augmented register.
TEST(ChecksumApi, EveryLengthTo4096AtRandomOffsets)
{
    std::mt19937 random(4096);
    const auto data = random_bytes(random, 4096 + 64);
    for (std::size_t size = 0; size <= 4096; ++size) {
        const unsigned char *at = data.data() + random() % 64;
        const auto crc = static_cast<std::uint32_t>(random());
        const std::uint32_t adler = random_adler(random), crc16 = random() & 0xFFFF;
        SCOPED_TRACE(testing::Message() << size << " bytes at offset " << (at - data.data()));
        EXPECT_EQ(tarvo::crc32(at, size, crc), expected_crc32(at, size, crc));
        EXPECT_EQ(tarvo::adler32(at, size, adler), expected_adler32(at, size, adler));
        EXPECT_EQ(tarvo::crc16(at, size, crc16), reference::crc16_direct(at, size, crc16));
    }
}

// An input of random length cut at a random place: the chained calls and the
// combination of the two pieces' checksums give the whole input's, which
// zlib's combination gives too.
TEST(ChecksumApi, RandomSplitsChainAndCombine)
{
    std::mt19937 random(2);
    const auto data = random_bytes(random, 1 << 17);
    for (int round = 0; round < 200; ++round) {
        const std::size_t size = random() % data.size(), cut = size == 0 ? 0 : random() % (size + 1);
        const unsigned char *a = data.data(), *b = a + cut;
        const std::size_t size_b = size - cut;
        SCOPED_TRACE(testing::Message() << size << " bytes cut at " << cut);

        const std::uint32_t crc = tarvo::crc32(a, size), crc_a = tarvo::crc32(a, cut), crc_b = tarvo::crc32(b, size_b);
        EXPECT_EQ(tarvo::crc32(b, size_b, crc_a), crc);
        EXPECT_EQ(tarvo::crc32_combine(crc_a, crc_b, size_b), crc);

        const std::uint32_t adler = tarvo::adler32(a, size), adler_a = tarvo::adler32(a, cut),
                            adler_b = tarvo::adler32(b, size_b);
        EXPECT_EQ(tarvo::adler32(b, size_b, adler_a), adler);
        EXPECT_EQ(tarvo::adler32_combine(adler_a, adler_b, size_b), adler);

        const std::uint32_t crc16 = tarvo::crc16(a, size), crc16_a = tarvo::crc16(a, cut), crc16_b = tarvo::crc16(b, size_b);
        EXPECT_EQ(crc16, reference::crc16_direct(a, size));
        EXPECT_EQ(tarvo::crc16(b, size_b, crc16_a), crc16);
        EXPECT_EQ(tarvo::crc16_combine(crc16_a, crc16_b, size_b), crc16);
#ifdef TARVO_HAVE_ZLIB
        EXPECT_EQ(tarvo::crc32_combine(crc_a, crc_b, size_b), crc32_combine64(crc_a, crc_b, static_cast<z_off64_t>(size_b)));
        EXPECT_EQ(tarvo::adler32_combine(adler_a, adler_b, size_b),
                  adler32_combine64(adler_a, adler_b, static_cast<z_off64_t>(size_b)));
#endif
    }
}

// Pieces too long to checksum here: random values and lengths of up to
// 2^40 bytes, the small ones and the powers of two among them. zlib
// combines the CRC-32 and the Adler-32; the CRC-16 has no such peer, and
// combining three pieces either way round must agree: (A B) C = A (B C).
TEST(ChecksumApi, CombineLengthsTo2Pow40)
{
    std::mt19937_64 random(40);
    std::vector<std::uint64_t> lengths = {0, 1, 2, 15, 16, 65520, 65521, 65522, std::uint64_t{1} << 32,
                                          (std::uint64_t{1} << 40) - 1, std::uint64_t{1} << 40};
    for (int i = 0; i < 200; ++i)
        lengths.push_back(random() % ((std::uint64_t{1} << 40) + 1));
    for (const std::uint64_t length : lengths) {
        SCOPED_TRACE(testing::Message() << "length " << length);
        const auto a = static_cast<std::uint32_t>(random()), b = static_cast<std::uint32_t>(random());
        const auto c = static_cast<std::uint32_t>(random() & 0xFFFF), d = static_cast<std::uint32_t>(random() & 0xFFFF),
                   e = static_cast<std::uint32_t>(random() & 0xFFFF);
        const std::uint64_t other = random() % (std::uint64_t{1} << 40);
        EXPECT_EQ(tarvo::crc16_combine(tarvo::crc16_combine(c, d, length), e, other),
                  tarvo::crc16_combine(c, tarvo::crc16_combine(d, e, other), length + other));
        EXPECT_EQ(tarvo::crc32_combine(tarvo::crc32_combine(a, b, length), a, other),
                  tarvo::crc32_combine(a, tarvo::crc32_combine(b, a, other), length + other));
#ifdef TARVO_HAVE_ZLIB
        const auto adler_a = static_cast<std::uint32_t>(a % 65521 << 16 | b % 65521),
                   adler_b = static_cast<std::uint32_t>(b % 65521 << 16 | a % 65521);
        EXPECT_EQ(tarvo::crc32_combine(a, b, length), crc32_combine64(a, b, static_cast<z_off64_t>(length)));
        EXPECT_EQ(tarvo::adler32_combine(adler_a, adler_b, length),
                  adler32_combine64(adler_a, adler_b, static_cast<z_off64_t>(length)));
#endif
    }
}

// One call over 5 GiB, past every 32-bit size: zeros, with bytes set on both
// sides of 2^31 and 2^32 and at the end, so that a size cut to 32 bits or a
// piece lost on the way gives another value. The mapping takes memory only
// for the pages written.
TEST(ChecksumApiLarge, FiveGiBInOneCall)
{
#ifndef TARVO_HAVE_ZLIB
    GTEST_SKIP() << "zlib, the oracle at this size, is not installed";
#endif
    if (sizeof(std::size_t) < 8)
        GTEST_SKIP() << "a 32-bit size_t cannot hold 5 GiB";
    const std::uint64_t size = std::uint64_t{5} << 30;
    void *block = pages::map(static_cast<std::size_t>(size), true);
    ASSERT_NE(block, nullptr);
    auto *data = static_cast<unsigned char *>(block);
    for (const std::uint64_t at : {std::uint64_t{0}, (std::uint64_t{1} << 31) - 1, std::uint64_t{1} << 31,
                                   (std::uint64_t{1} << 32) - 1, std::uint64_t{1} << 32, size - 1})
        data[at] = static_cast<unsigned char>(at % 251 + 1);

    const auto length = static_cast<std::size_t>(size);
    EXPECT_EQ(tarvo::crc32(data, length), expected_crc32(data, length, 0));
    EXPECT_EQ(tarvo::adler32(data, length), expected_adler32(data, length, 1));
    // The CRC-16 in pieces of 1 GiB, each below the engines' 32-bit sizes.
    std::uint32_t crc16 = tarvo::crc16(nullptr, 0);
    for (std::size_t done = 0; done < length; done += std::size_t{1} << 30)
        crc16 = tarvo::crc16(data + done, std::size_t{1} << 30, crc16);
    EXPECT_EQ(tarvo::crc16(data, length), crc16);
    pages::unmap(block, length);
}

} // namespace
