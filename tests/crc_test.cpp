// The CRC catalogue and engine of tarvo/crc.h, and every family kernel
// (checksum/crc_family.h), against the plain form of crc_reference.h:
// each catalogue entry's check value and residue, random parameters of
// every width over lengths 0 to 4200 at random offsets and splits, and
// combine against chaining and against an independent power of x.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "crc_family.h"
#include "crc_reference.h"
#include "dispatch.h"
#include "random_bytes.h"
#include "tarvo/crc.h"
#include "this_cpu.h"

using namespace tarvo::engines;

namespace {

reference::crc_definition definition_of(const tarvo::crc_parameters &p)
{
    return {p.width, p.poly, p.init, p.refin, p.refout, p.xorout};
}

constexpr std::string_view check_input = "123456789";

// The identifier of each entry is its name in lower case with '-' and '/'
// written '_'.
struct named {
    std::string_view identifier, name;
};
#define TARVO_TEST_NAMED(identifier, name, ...) named{#identifier, name},
constexpr named identifiers[] = {TARVO_CRC_CATALOGUE(TARVO_TEST_NAMED)};
#undef TARVO_TEST_NAMED

TEST(CrcCatalogue, IdentifiersSpellTheCatalogueNames)
{
    ASSERT_EQ(std::size(identifiers), std::size(tarvo::catalogue::entries));
    for (const named &n : identifiers) {
        std::string expected(n.name);
        for (char &c : expected)
            c = c == '-' || c == '/' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(n.identifier, expected);
    }
}

// The compile-time form gives every check value.
constexpr bool every_check_at_compile_time()
{
    for (const auto &e : tarvo::catalogue::entries)
        if (tarvo::crc(e.parameters, check_input) != e.check)
            return false;
    return true;
}
static_assert(every_check_at_compile_time());
static_assert(tarvo::crc32c("123456789") == 0xE3069283);
static_assert(tarvo::crc64_nvme("123456789") == 0xAE8B14860A799888);
static_assert(tarvo::crc64_xz("123456789") == 0x995DC9BBDF1939FA);
static_assert(tarvo::crc32c(tarvo::crc32c("12345"), "6789") == 0xE3069283);
static_assert(tarvo::crc64_xz(tarvo::crc64_xz("1234"), "56789") == 0x995DC9BBDF1939FA);

TEST(CrcCatalogue, ChecksAndResiduesOfThePlainForm)
{
    for (const auto &e : tarvo::catalogue::entries) {
        const auto d = definition_of(e.parameters);
        EXPECT_EQ(reference::crc(d, reinterpret_cast<const unsigned char *>(check_input.data()), check_input.size()),
                  e.check)
            << e.name;
        EXPECT_EQ(reference::crc_residue(d), e.residue) << e.name;
    }
}

TEST(CrcCatalogue, ChecksThroughTheEngineAtRunTime)
{
    for (const auto &e : tarvo::catalogue::entries) {
        const tarvo::crc_engine engine(e.parameters);
        EXPECT_EQ(engine.checksum(check_input), e.check) << e.name;
        // The string's form at run time, through an engine of its own.
        std::string_view input = check_input;
        EXPECT_EQ(tarvo::crc(e.parameters, input), e.check) << e.name;
    }
}

// A codeword, the message followed by its CRC in the order in which its
// bits are sent, leaves the residue: for CRCs of whole bytes whose input
// and output share their bit order.
TEST(CrcCatalogue, ResiduesThroughTheEngine)
{
    for (const auto &e : tarvo::catalogue::entries) {
        const auto &p = e.parameters;
        if (p.width % 8 != 0 || p.refin != p.refout)
            continue;
        const tarvo::crc_engine engine(p);
        std::string codeword(check_input);
        for (unsigned byte = 0; byte < p.width / 8; ++byte) {
            const unsigned shift = p.refout ? 8 * byte : p.width - 8 - 8 * byte;
            codeword += static_cast<char>((e.check >> shift) & 0xFF);
        }
        EXPECT_EQ(engine.checksum(codeword) ^ p.xorout, e.residue) << e.name;
    }
}

// The kernels of this build for each bit order, or CRC-32C's, the tables
// first.
struct family_kernel {
    const char *name;
    crc_family_function *run; // null: the tables, with `from` beyond any length
    bool (*supported)(const cpu &);
    std::size_t from;
};

bool always(const cpu &) { return true; }

std::vector<family_kernel> kernels_in(const crc_family_kernels &list)
{
    std::vector<family_kernel> all{{"portable", nullptr, always, ~std::size_t{0}}};
    for (std::size_t i = 0; i < list.count; ++i)
        all.push_back({list.list[i].name, list.list[i].run, list.list[i].supported, list.list[i].from});
    return all;
}

std::vector<family_kernel> kernels_of(bool reflected)
{
    return kernels_in(crc_kernels_of(reflected));
}

// A model of the parameters on one kernel: the register form's framing as
// the tests write it (crc_family.h), apart from the engine's. Every kernel
// and the tables XOR the constants' output_xor into the register they
// return: here one of all 64 bits, taken off again after each run.
struct kernel_crc {
    static constexpr std::uint64_t output_xor = 0x9E3779B97F4A7C15;
    reference::crc_definition d;
    crc_model model;

    kernel_crc(const reference::crc_definition &definition, const family_kernel &k) : d(definition)
    {
        make_crc_model(model, d.width, d.poly, d.refin, false);
        model.kernel = k.run;
        model.kernel_from = k.from;
        model.fold.output_xor = output_xor;
    }

    std::uint64_t to_register(std::uint64_t normal) const
    {
        return d.refin ? reference::crc_reverse(normal, d.width) : normal << (64 - d.width);
    }

    std::uint64_t run(std::uint64_t reg, const unsigned char *data, std::size_t length) const
    {
        return crc_run(model, reg, data, length) ^ output_xor;
    }

    std::uint64_t finish(std::uint64_t reg) const
    {
        const std::uint64_t normal = d.refin ? reference::crc_reverse(reg, d.width) : reg >> (64 - d.width);
        return ((d.refout ? reference::crc_reverse(normal, d.width) : normal) ^ d.xorout) &
               reference::crc_width_mask(d.width);
    }

    std::uint64_t checksum(const unsigned char *data, std::size_t length) const
    {
        return finish(run(to_register(d.init & reference::crc_width_mask(d.width)), data, length));
    }
};

TEST(CrcKernels, EveryCatalogueCheckOnEveryKernel)
{
    for (const bool reflected : {false, true})
        for (const family_kernel &k : kernels_of(reflected)) {
            if (!k.supported(this_cpu()))
                continue;
            // The check input, 9 bytes, takes a kernel's short path; the
            // same four times over, its folding.
            std::string longer;
            for (int i = 0; i < 4; ++i)
                longer += check_input;
            const auto *bytes = reinterpret_cast<const unsigned char *>(longer.data());
            for (const auto &e : tarvo::catalogue::entries) {
                if (e.parameters.refin != reflected)
                    continue;
                const auto d = definition_of(e.parameters);
                const kernel_crc crc(d, k);
                EXPECT_EQ(crc.checksum(bytes, check_input.size()), e.check) << e.name << " on " << k.name;
                EXPECT_EQ(crc.checksum(bytes, longer.size()), reference::crc(d, bytes, longer.size()))
                    << e.name << " on " << k.name;
            }
        }
}

// Random parameters of every width 1 to 64, in both bit orders, the output
// reflected or not.
reference::crc_definition random_definition(std::mt19937_64 &random, unsigned width, bool refin)
{
    const std::uint64_t mask = reference::crc_width_mask(width);
    return {width, (random() & mask) | 1, random() & mask, refin, (random() & 1) != 0, random() & mask};
}

// Every length 0 to `longest` (from `shortest` on) at a random offset,
// against the plain form's value after each prefix, and one random split of
// each continued from the finished value of its first part.
void expect_every_length(const reference::crc_definition &d, const family_kernel &k, std::mt19937 &random,
                         std::size_t shortest = 0, std::size_t longest = 4200)
{
    const std::vector<unsigned char> data = random_bytes(random, longest);
    std::vector<std::uint64_t> prefix(longest + 1);
    reference::crc_register reg(d);
    for (std::size_t n = 0; n <= longest; ++n) {
        prefix[n] = reg.value();
        if (n < longest)
            reg.add(data[n]);
    }
    const kernel_crc crc(d, k);
    std::vector<unsigned char> buffer(longest + 64);
    for (std::size_t n = shortest; n <= longest; ++n) {
        const std::size_t offset = random() % 64;
        std::memcpy(buffer.data() + offset, data.data(), n);
        const unsigned char *at = buffer.data() + offset;
        ASSERT_EQ(crc.checksum(at, n), prefix[n]) << "length " << n << " offset " << offset;
        const std::size_t split = n == 0 ? 0 : random() % (n + 1);
        // The register after the first part, as the finished value gives it.
        const tarvo::crc_parameters p{d.width, d.poly, d.init, d.refin, d.refout, d.xorout};
        const std::uint64_t normal = tarvo::detail::crc_register(p, prefix[split]);
        const std::uint64_t whole = crc.finish(crc.run(crc.to_register(normal), at + split, n - split));
        ASSERT_EQ(whole, prefix[n]) << "length " << n << " split at " << split;
    }
}

class CrcFamily : public testing::TestWithParam<bool> {};

TEST_P(CrcFamily, EveryKernelEveryWidthEveryLength)
{
    std::mt19937 random(4200);
    std::mt19937_64 random64(64);
    for (const family_kernel &k : kernels_of(GetParam())) {
        if (!k.supported(this_cpu()))
            continue;
        SCOPED_TRACE(k.name);
        // Widths that fill the register, its half, odd ones and the
        // narrowest.
        for (const unsigned width : {64u, 32u, 16u, 8u, 3u, 1u, 63u, 40u, 33u, 31u, 17u}) {
            const auto d = random_definition(random64, width, GetParam());
            SCOPED_TRACE("width " + std::to_string(width));
            expect_every_length(d, k, random);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BitOrders, CrcFamily, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Reflected" : "Normal"; });

// CRC-32C's list runs kernels of its own instructions, which divide by its
// polynomial alone: each against the plain form of CRC-32/ISCSI and of the
// same polynomial with another initial value, output order and final XOR
// (the kernels see only the register). Every length to 4200 and around
// one and two chunks of the kernels that work beside the folding (3968
// bytes on 64-bit ARM: 2048 folded, three chains of 640; on x86 three
// chains of 1024 beside 2048 bytes folded 128 bits at a time, 5120, or 4096
// folded 256 bits at a time, 7168), so that each rest
// after one chunk and after two, short and long, is taken; and the
// catalogue's check.
TEST(CrcKernels, Crc32cListEveryLengthAroundItsChunks)
{
    const tarvo::crc_parameters &iscsi = tarvo::catalogue::crc_32_iscsi;
    const reference::crc_definition definitions[] = {definition_of(iscsi),
                                                     {32, iscsi.poly, 0x5A5A0F0F, true, false, 0x12345678}};
    std::mt19937 random(3968);
    for (const family_kernel &k : kernels_in(crc32c_kernels())) {
        if (!k.supported(this_cpu()))
            continue;
        SCOPED_TRACE(k.name);
        EXPECT_EQ(kernel_crc(definitions[0], k).checksum(reinterpret_cast<const unsigned char *>(check_input.data()),
                                                          check_input.size()),
                  0xE3069283u);
        for (const auto &d : definitions) {
            expect_every_length(d, k, random);
            for (const std::size_t chunk : {3968, 5120, 7168}) {
                expect_every_length(d, k, random, chunk - 16, chunk + 200);
                expect_every_length(d, k, random, 2 * chunk - 16, 2 * chunk + 200);
            }
        }
    }
}

// Through the public engine: random parameters, lengths and splits, the
// pointer, string and span forms, and the empty input.
TEST(CrcEngine, RandomParametersAndSplits)
{
    std::mt19937 random(7);
    std::mt19937_64 random64(8);
    for (int round = 0; round < 200; ++round) {
        const unsigned width = 1 + static_cast<unsigned>(random64() % 64);
        const auto d = random_definition(random64, width, (random64() & 1) != 0);
        const tarvo::crc_engine engine({d.width, d.poly, d.init, d.refin, d.refout, d.xorout});
        const std::size_t length = random() % 3000;
        const std::vector<unsigned char> data = random_bytes(random, length);
        const std::uint64_t expected = reference::crc(d, data.data(), length);
        ASSERT_EQ(engine.checksum(data.data(), length), expected);
        const std::size_t split = random() % (length + 1);
        ASSERT_EQ(engine.checksum(data.data() + split, length - split, engine.checksum(data.data(), split)), expected);
        const std::string_view text(reinterpret_cast<const char *>(data.data()), length);
        ASSERT_EQ(engine.checksum(engine.checksum(text.substr(0, split)), text.substr(split)), expected);
        const auto span = std::as_bytes(std::span(data));
        ASSERT_EQ(engine.checksum(engine.checksum(span.first(split)), span.subspan(split)), expected);
        ASSERT_EQ(engine.combine(engine.checksum(data.data(), split), engine.checksum(data.data() + split, length - split),
                                 length - split),
                  expected);
        ASSERT_EQ(engine.checksum(nullptr, 0), reference::crc(d, nullptr, 0));
        ASSERT_EQ(engine.checksum(nullptr, 0, expected), expected);
    }
}

#ifndef _WIN32 // (no death tests under wine)
TEST(CrcEngineDeathTest, EndsTheProgramForWidthsOutsideOneToSixtyFour)
{
    // A fresh process for the death, not a fork of this one: a fork of a
    // process with threads may hang under qemu's user mode.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(tarvo::crc_engine({0, 1, 0, false, false, 0}), "");
    EXPECT_DEATH(tarvo::crc_engine({65, 1, 0, false, false, 0}), "");
}
#endif

// Copies and moves keep the CRC.
TEST(CrcEngine, CopiesAndMovesKeepTheCrc)
{
    tarvo::crc_engine engine(tarvo::catalogue::crc_16_kermit);
    const tarvo::crc_engine copy = engine;
    tarvo::crc_engine moved = std::move(engine);
    engine = copy;
    for (const tarvo::crc_engine *e : {&std::as_const(engine), &copy, &std::as_const(moved)})
        EXPECT_EQ(e->checksum(check_input), 0x2189u); // CRC-16/KERMIT's check
}

// A CRC that no catalogue lists, made at run time, runs on the first
// folding kernel this CPU supports, with the plain form's values.
TEST(CrcEngine, RunTimeModelRunsOnTheFoldingKernels)
{
    const tarvo::crc_parameters made{29, 0x1A2B3C4D & 0x1FFFFFFF, 0x0BADF00D, true, false, 0x155};
    const tarvo::crc_engine engine(made);
    const crc_family_kernels list = crc_kernels_of(made.refin);
    const std::size_t first = first_supported(list.list, list.count, this_cpu());
    EXPECT_STREQ(engine.kernel_name(), first < list.count ? list.list[first].name : "portable");
    std::mt19937 random(29);
    const std::vector<unsigned char> data = random_bytes(random, 1000);
    EXPECT_EQ(engine.checksum(data.data(), data.size()), reference::crc(definition_of(made), data.data(), data.size()));
}

// Every engine of CRC-32C's width, polynomial and bit order, the
// catalogue's and one of the same parameters made at run time, whatever
// its initial value and final XOR, runs the first kernel of CRC-32C's list
// that this CPU supports, as the named function does (its model is made
// as theirs): the values of the plain form through the chunks of its
// kernels and their rests.
TEST(CrcEngine, Crc32cModelsRunTheCrc32cList)
{
    const tarvo::crc_parameters &iscsi = tarvo::catalogue::crc_32_iscsi;
    const crc_family_kernels list = crc32c_kernels();
    const std::size_t first = first_supported(list.list, list.count, this_cpu());
    const char *expected = first < list.count ? list.list[first].name : "portable";
    std::mt19937 random(32);
    const std::vector<unsigned char> data = random_bytes(random, 3 * 5120 + 100);
    const reference::crc_definition same = definition_of(iscsi);
    const tarvo::crc_parameters made[] = {iscsi,
                                          {same.width, same.poly, same.init, same.refin, same.refout, same.xorout},
                                          {32, 0x1EDC6F41, 0, true, false, 0x0F0F0F0F}};
    for (const tarvo::crc_parameters &p : made) {
        const tarvo::crc_engine engine(p);
        EXPECT_STREQ(engine.kernel_name(), expected);
        for (const std::size_t length : {std::size_t{100}, std::size_t{3968}, std::size_t{5000}, std::size_t{5120},
                                         std::size_t{5300}, std::size_t{7168}, data.size()}) {
            EXPECT_EQ(engine.checksum(data.data(), length), reference::crc(definition_of(p), data.data(), length))
                << "length " << length;
        }
    }
    for (const std::size_t length : {std::size_t{3968}, std::size_t{5120}, std::size_t{7168}, data.size()}) {
        EXPECT_EQ(tarvo::crc32c(data.data(), length), reference::crc(same, data.data(), length)) << "length " << length;
    }
    std::printf("chosen CRC-32C kernel: %s\n", expected);
    if (const char *wanted = std::getenv("TARVO_EXPECTED_CRC32C_KERNEL")) {
        EXPECT_STREQ(expected, wanted);
    }
}

// The kernel each bit order's engines run, printed so that a run on an
// emulated CPU model shows what that model got; TARVO_EXPECTED_FAMILY_KERNELS,
// where set, is the choice expected of it (a kernel whose check failed
// would fall back to the tables unnoticed otherwise).
TEST(CrcEngine, ChoosesTheExpectedKernels)
{
    std::string choice;
    for (const bool reflected : {true, false}) {
        const tarvo::crc_engine engine({32, 0x04C11DB7, 0, reflected, reflected, 0});
        choice += std::string(choice.empty() ? "" : ", ") + (reflected ? "reflected " : "normal ") + engine.kernel_name();
    }
    std::printf("chosen family kernels: %s\n", choice.c_str());
    if (const char *expected = std::getenv("TARVO_EXPECTED_FAMILY_KERNELS")) {
        EXPECT_EQ(choice, expected);
    }
}

// The named functions: check values, defaults, chaining and combining.
TEST(CrcNamed, ChecksChainsAndCombines)
{
    std::mt19937 random(32);
    const std::vector<unsigned char> data = random_bytes(random, 5000);
    const auto expect = [&](auto function, auto combine, const tarvo::crc_parameters &p) {
        const auto d = definition_of(p);
        EXPECT_EQ(function(check_input.data(), check_input.size(), 0), reference::crc(d, reinterpret_cast<const unsigned char *>(check_input.data()), 9));
        for (const std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{2500}, std::size_t{5000}}) {
            const auto a = function(data.data(), split, 0);
            const auto b = function(data.data() + split, data.size() - split, 0);
            const std::uint64_t whole = reference::crc(d, data.data(), data.size());
            EXPECT_EQ(function(data.data() + split, data.size() - split, a), whole);
            EXPECT_EQ(combine(a, b, data.size() - split), whole);
        }
    };
    using crc32_form = std::uint32_t (*)(const void *, std::size_t, std::uint32_t) noexcept;
    using crc64_form = std::uint64_t (*)(const void *, std::size_t, std::uint64_t) noexcept;
    expect(static_cast<crc32_form>(tarvo::crc32c), tarvo::crc32c_combine, tarvo::catalogue::crc_32_iscsi);
    expect(static_cast<crc64_form>(tarvo::crc64_nvme), tarvo::crc64_nvme_combine, tarvo::catalogue::crc_64_nvme);
    expect(static_cast<crc64_form>(tarvo::crc64_xz), tarvo::crc64_xz_combine, tarvo::catalogue::crc_64_xz);
    EXPECT_EQ(tarvo::crc32c(std::string_view("123456789")), 0xE3069283u);
    EXPECT_EQ(tarvo::crc32c(tarvo::crc32c(std::string_view("1234")), std::string_view("56789")), 0xE3069283u);
}

// A string and its size, as zlib's crc32 takes a pointer and a size, must
// not be taken as a string and a previous CRC.
template <typename String, typename = void>
struct takes_string_and_size : std::false_type {};
template <typename String>
struct takes_string_and_size<String, std::void_t<decltype(tarvo::crc32c(std::declval<String &>(), std::declval<String &>().size()))>>
    : std::true_type {};
template <typename String, typename = void>
struct engine_takes_string_and_size : std::false_type {};
template <typename String>
struct engine_takes_string_and_size<String, std::void_t<decltype(std::declval<tarvo::crc_engine &>().checksum(
                                                std::declval<String &>(), std::declval<String &>().size()))>>
    : std::true_type {};
static_assert(!takes_string_and_size<std::string>::value && !takes_string_and_size<std::string_view>::value);
static_assert(!engine_takes_string_and_size<std::string>::value && !engine_takes_string_and_size<std::string_view>::value);

// Combining: x^(8n) mod G by the test's own route, a matrix over GF(2) of
// one zero bit's step on the register raised to the power 8n by squaring,
// for the CRC of n zero bytes; combine must give the same from its parts,
// for lengths up to 2^40.
struct bit_matrix {
    std::uint64_t column[64]{}; // column[j]: the image of the register bit j
    unsigned width = 0;

    std::uint64_t apply(std::uint64_t v) const
    {
        std::uint64_t out = 0;
        for (unsigned j = 0; j < width; ++j, v >>= 1)
            if (v & 1)
                out ^= column[j];
        return out;
    }

    bit_matrix times(const bit_matrix &other) const
    {
        bit_matrix product;
        product.width = width;
        for (unsigned j = 0; j < width; ++j)
            product.column[j] = apply(other.column[j]);
        return product;
    }
};

// The CRC of n zero bytes, by the matrix.
std::uint64_t zeros_crc(const reference::crc_definition &d, std::uint64_t n)
{
    reference::crc_definition normal = d;
    normal.refin = normal.refout = false;
    normal.init = 0;
    normal.xorout = 0;
    bit_matrix step;
    step.width = d.width;
    for (unsigned j = 0; j < d.width; ++j) {
        reference::crc_register reg(normal);
        reg.resume(std::uint64_t{1} << j);
        reg.add_bit(0);
        step.column[j] = reg.value();
    }
    bit_matrix bits_8 = step;
    for (int i = 0; i < 3; ++i)
        bits_8 = bits_8.times(bits_8);
    std::uint64_t reg = d.init & reference::crc_width_mask(d.width);
    for (bit_matrix power = bits_8; n > 0; n >>= 1, power = power.times(power))
        if (n & 1)
            reg = power.apply(reg);
    return ((d.refout ? reference::crc_reverse(reg, d.width) : reg) ^ d.xorout) & reference::crc_width_mask(d.width);
}

TEST(CrcEngine, CombinesLengthsUpToTwoToTheForty)
{
    std::mt19937_64 random(40);
    for (const auto &e : {tarvo::catalogue::crc_32_iscsi, tarvo::catalogue::crc_64_xz, tarvo::catalogue::crc_64_ecma_182,
                          tarvo::catalogue::crc_16_t10_dif, tarvo::catalogue::crc_12_umts, tarvo::catalogue::crc_5_usb}) {
        const auto d = definition_of(e);
        const tarvo::crc_engine engine(e);
        // The matrix form against the plain form where that is quick.
        unsigned char zeros[100] = {};
        ASSERT_EQ(zeros_crc(d, 100), reference::crc(d, zeros, 100));
        for (int round = 0; round < 20; ++round) {
            const std::uint64_t a = random() >> (24 + random() % 40), b = random() >> (24 + random() % 40);
            EXPECT_EQ(engine.combine(zeros_crc(d, a), zeros_crc(d, b), b), zeros_crc(d, a + b)) << a << " + " << b;
        }
        const std::uint64_t two_40 = std::uint64_t{1} << 40;
        EXPECT_EQ(engine.combine(zeros_crc(d, two_40 - 1), zeros_crc(d, 1), 1), zeros_crc(d, two_40));
        EXPECT_EQ(engine.combine(engine.checksum(zeros, 1), zeros_crc(d, two_40), two_40), zeros_crc(d, two_40 + 1));
    }
}

} // namespace
