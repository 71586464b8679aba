#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "adler32.h"
#include "crc16c.h"
#include "crc32.h"
#include "engine_table.h"
#include "random_bytes.h"
#include "reference.h"

#ifdef TARVO_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {

using bytes = std::vector<unsigned char>;

bytes of(const std::string &text) { return bytes(text.begin(), text.end()); }

std::int32_t size32(const bytes &data) { return static_cast<std::int32_t>(data.size()); }

using engine_table::engine;

class EngineTest : public testing::TestWithParam<engine> {};

INSTANTIATE_TEST_SUITE_P(All, EngineTest, testing::ValuesIn(engine_table::engines),
                         [](const auto &info) { return std::string(info.param.name); });

struct catalogue_case {
    bytes input;
    std::uint32_t crc32, adler32, crc16_register, crc16;
};

TEST(Catalogue, CheckValuesOfEveryEngine)
{
    const catalogue_case cases[] = {
        {{}, 0x00000000, 0x00000001, 0xFFFF, 0x1D0F},
        {of("a"), 0xE8B7BE43, 0x00620062, 0xE191, 0xB01B},
        {of("abc"), 0x352441C2, 0x024D0127, 0xD278, 0x8CDA},
        {of("123456789"), 0xCBF43926, 0x091E01DE, 0xA69D, 0xE5CC},
        {{0xFF}, 0xFF000000, 0x01000100, 0xE10F, 0xD26C},
        {bytes(100000, 0xFF), 0x68C6CEC4, 0x149A302C, 0x8828, 0x375B},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("input of " + std::to_string(c.input.size()) + " bytes");
        EXPECT_EQ(update_crc32(c.input.data(), size32(c.input), 0), c.crc32);
        EXPECT_EQ(update_adler32(c.input.data(), size32(c.input), 1), c.adler32);
        const std::uint32_t reg = update_crc16c(c.input.data(), size32(c.input), 0xFFFF);
        EXPECT_EQ(reg, c.crc16_register);
        EXPECT_EQ(finalize_crc16c(reg), c.crc16);
        EXPECT_EQ(reference::crc16_direct(c.input.data(), c.input.size()), c.crc16);
    }
}

TEST(Catalogue, ChainedPiecesOf123456789)
{
    const bytes first = of("1234"), second = of("56789");
    std::uint32_t crc = update_crc32(first.data(), 4, 0);
    EXPECT_EQ(crc, 0x9BE3E0A3u);
    EXPECT_EQ(update_crc32(second.data(), 5, crc), 0xCBF43926u);
    std::uint32_t adler = update_adler32(first.data(), 4, 1);
    EXPECT_EQ(adler, 0x01F800CBu);
    EXPECT_EQ(update_adler32(second.data(), 5, adler), 0x091E01DEu);
    std::uint32_t reg = update_crc16c(first.data(), 4, 0xFFFF);
    EXPECT_EQ(reg, 0x9741u);
    reg = update_crc16c(second.data(), 5, reg);
    EXPECT_EQ(reg, 0xA69Du);
    EXPECT_EQ(finalize_crc16c(reg), 0xE5CCu);
}

TEST(Catalogue, FinalizeShiftsSixteenZeroBits)
{
    EXPECT_EQ(finalize_crc16c(0), 0u);
    EXPECT_EQ(finalize_crc16c(0xFFFF), 0x1D0Fu);
    EXPECT_EQ(finalize_crc16c(0x8000), 0x1B98u);
}

TEST_P(EngineTest, LengthOfZeroOrLessReadsNothingAndKeepsTheValue)
{
    const engine &e = GetParam();
    // A null pointer proves that no byte is read.
    for (std::int32_t length : {0, -1, -2, INT32_MIN})
        for (std::uint32_t value : {0u, 1u, 0x12345678u, 0xFFFFu, 0xFFFFFFFFu}) {
            const std::uint32_t passed = value & e.value_mask;
            EXPECT_EQ(e.update(nullptr, length, passed), passed) << length;
        }
}

TEST_P(EngineTest, ChainsAtEverySplitOfShortInputs)
{
    const engine &e = GetParam();
    std::mt19937 random(7);
    for (std::size_t length = 0; length <= 80; ++length) {
        const bytes data = random_bytes(random, length);
        const std::uint32_t whole = e.oracle(data.data(), length, e.initial);
        ASSERT_EQ(e.update(data.data(), size32(data), e.initial), whole) << length;
        for (std::size_t cut = 0; cut <= length; ++cut) {
            const std::uint32_t head = e.update(data.data(), static_cast<std::int32_t>(cut), e.initial);
            const std::uint32_t both = e.update(data.data() + cut, static_cast<std::int32_t>(length - cut), head);
            ASSERT_EQ(both, whole) << "length " << length << " cut " << cut;
        }
    }
}

TEST(Adler32, HalvesOf65521OrMoreAreReducedWithTheFirstByte)
{
    const unsigned char zero = 0;
    EXPECT_EQ(update_adler32(&zero, 1, 0xFFFFFFFF), 0x001C000Eu);
    EXPECT_EQ(update_adler32(&zero, 1, 0xFFF1FFF1), 0x00000000u);
    // 5553 bytes of 0xFF from the largest start values: the sums overflow
    // 32 bits here unless they are reduced in time.
    const bytes ones(5553, 0xFF);
    for (std::uint32_t start : {0xFFFFFFFFu, 0xFFF0FFF0u, 0xFFF1FFF1u, 0x0000FFFFu, 0xFFFF0000u}) {
        EXPECT_EQ(update_adler32(ones.data(), size32(ones), start), reference::adler32(ones.data(), ones.size(), start))
            << std::hex << start;
        // One byte of 0xFF, the largest B a single byte leaves.
        EXPECT_EQ(update_adler32(ones.data(), 1, start), reference::adler32(ones.data(), 1, start)) << std::hex << start;
    }
}

#ifdef TARVO_HAVE_ZLIB
TEST(Zlib, RandomBuffersAgreeWithZlib)
{
    std::mt19937 random(99);
    for (std::size_t length : {0ul, 1ul, 15ul, 16ul, 17ul, 255ul, 4096ul, 8193ul, 65537ul, 1ul << 20, 5ul << 20}) {
        const bytes data = random_bytes(random, length);
        EXPECT_EQ(update_crc32(data.data(), size32(data), 0), crc32(0, data.data(), static_cast<uInt>(length)));
        EXPECT_EQ(update_adler32(data.data(), size32(data), 1), adler32(1, data.data(), static_cast<uInt>(length)));
    }
}
#endif

} // namespace
