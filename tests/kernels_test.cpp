// Every kernel this CPU supports, called directly and through the public
// function, against the plain forms of reference.h.

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "adler32.h"
#include "crc16c.h"
#include "crc32.h"
#include "kernels.h"
#include "reference.h"

namespace {

using bytes = std::vector<unsigned char>;

// The kernel state each plain form gives (see kernels.h).
std::uint32_t crc32_register(const unsigned char *data, std::size_t length, std::uint32_t reg)
{
    return ~reference::crc32(data, length, ~reg);
}

std::uint32_t crc16c_register(const unsigned char *data, std::size_t length, std::uint32_t reg)
{
    return reference::crc16_register(data, length, reg);
}

std::uint32_t adler32(const unsigned char *data, std::size_t length, std::uint32_t adler)
{
    return reference::adler32(data, length, adler);
}

struct engine {
    const char *name;
    std::span<const kernel> (*list)();
    void (*use)(kernel_function *);
    std::uint32_t (*kernel_oracle)(const unsigned char *, std::size_t, std::uint32_t);
    std::uint32_t (*random_state)(std::mt19937 &); // any state the kernel accepts
    std::uint32_t largest_state;
    // The public function and its plain form, with the values callers pass.
    std::uint32_t (*update)(const unsigned char *, std::int32_t, std::uint32_t);
    std::uint32_t (*oracle)(const unsigned char *, std::size_t, std::uint32_t);
    std::uint32_t (*random_value)(std::mt19937 &);
};

std::uint32_t any_word(std::mt19937 &random) { return static_cast<std::uint32_t>(random()); }
std::uint32_t any_register16(std::mt19937 &random) { return static_cast<std::uint32_t>(random()) & 0xFFFF; }

const engine engines[] = {
    {"crc32", crc32_kernels::list, crc32_kernels::use, crc32_register, any_word, 0xFFFFFFFF, update_crc32, reference::crc32,
     any_word},
    {"crc16c", crc16c_kernels::list, crc16c_kernels::use, crc16c_register, any_register16, 0xFFFF, update_crc16c,
     reference::crc16_register, any_register16},
    {"adler32", adler32_kernels::list, adler32_kernels::use, adler32, any_word, 0xFFFFFFFF, update_adler32,
     reference::adler32, any_word},
};

struct engine_kernel {
    const engine *e;
    kernel k;
};

std::vector<engine_kernel> every_kernel()
{
    std::vector<engine_kernel> all;
    for (const engine &e : engines)
        for (const kernel &k : e.list())
            all.push_back({&e, k});
    return all;
}

void PrintTo(const engine_kernel &c, std::ostream *os) { *os << c.e->name << '/' << c.k.name; }

bytes random_bytes(std::mt19937 &random, std::size_t length)
{
    bytes data(length);
    for (auto &byte : data)
        byte = static_cast<unsigned char>(random());
    return data;
}

class KernelTest : public testing::TestWithParam<engine_kernel> {
protected:
    void SetUp() override
    {
        if (!GetParam().k.supported())
            GTEST_SKIP() << "this CPU cannot run " << GetParam().k.name;
    }
    // Back to the kernel the engine would choose.
    void TearDown() override { GetParam().e->use(nullptr); }
};

// Test names take letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(All, KernelTest, testing::ValuesIn(every_kernel()), [](const auto &info) {
    std::string name = std::string(info.param.e->name) + "_" + info.param.k.name;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

TEST(Kernels, EveryListEndsWithThePortableKernel)
{
    for (const engine &e : engines) {
        ASSERT_FALSE(e.list().empty()) << e.name;
        EXPECT_STREQ(e.list().back().name, "portable") << e.name;
        EXPECT_TRUE(e.list().back().supported()) << e.name;
    }
}

// Lengths up to 300 cross every path of the vector kernels (the 16-byte
// tail, single blocks, single vectors, the 128- and 256-byte strides), at
// every offset from a 64-byte boundary.
TEST_P(KernelTest, EveryShortLengthAtEveryAlignment)
{
    const auto &[e, k] = GetParam();
    std::mt19937 random(11);
    alignas(64) unsigned char buffer[64 + 300];
    for (auto &byte : buffer)
        byte = static_cast<unsigned char>(random());
    for (std::size_t offset = 0; offset < 64; ++offset)
        for (std::size_t length = 0; length <= 300; ++length) {
            const std::uint32_t state = e->random_state(random);
            ASSERT_EQ(k.run(state, buffer + offset, length), e->kernel_oracle(buffer + offset, length, state))
                << "offset " << offset << " length " << length << " state " << std::hex << state;
        }
}

// Runs of 0xFF are the largest sums: they show a reduction that comes late.
TEST_P(KernelTest, RunsOfOnesFromTheLargestStates)
{
    const auto &[e, k] = GetParam();
    const bytes ones(70000, 0xFF);
    for (std::size_t length : {5551, 5552, 5553, 11104, 11105, 65536, 70000})
        for (std::uint32_t state : {0u, e->largest_state, e->largest_state - 1}) {
            EXPECT_EQ(k.run(state, ones.data(), length), e->kernel_oracle(ones.data(), length, state))
                << "length " << length << " state " << std::hex << state;
        }
}

// A read past the end of the buffer faults on the page behind it.
TEST_P(KernelTest, BuffersEndingAtAGuardPage)
{
    const auto &[e, k] = GetParam();
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t usable = 4 * page;
    void *mapping = mmap(nullptr, usable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    auto *start = static_cast<unsigned char *>(mapping);
    ASSERT_EQ(mprotect(start + usable, page, PROT_NONE), 0);
    std::mt19937 random(5);
    for (std::size_t i = 0; i < usable; ++i)
        start[i] = static_cast<unsigned char>(random());
    const unsigned char *end = start + usable;
    for (std::size_t length = 0; length <= usable; length += length < 300 ? 1 : 97) {
        const std::uint32_t state = e->random_state(random);
        ASSERT_EQ(k.run(state, end - length, length), e->kernel_oracle(end - length, length, state))
            << "length " << length;
    }
    munmap(mapping, usable + page);
}

// Through the public function, as the programs call it: random lengths up to
// 4 MiB, random start values and random splits.
TEST_P(KernelTest, RandomInputsThroughThePublicFunction)
{
    const auto &[e, k] = GetParam();
    e->use(k.run);
    std::mt19937 random(2027);
    for (int round = 0; round < 12; ++round) {
        const std::size_t length = random() % (round < 8 ? 100000 : 4 << 20);
        const bytes data = random_bytes(random, length);
        const std::uint32_t start = e->random_value(random);
        std::uint32_t value = start;
        for (std::size_t at = 0; at < length;) {
            const std::size_t piece = std::min<std::size_t>(length - at, 1 + random() % (round % 2 ? 300 : 70000));
            value = e->update(data.data() + at, static_cast<std::int32_t>(piece), value);
            at += piece;
        }
        ASSERT_EQ(value, e->oracle(data.data(), length, start)) << "round " << round << " length " << length;
    }
}

// update_crc16c hands its register to the kernels as it stands, and
// finalize_crc16c turns it into the CRC. Every register, not only the
// preset, must come out as the bit-by-bit form has it (which drops bits
// 16-31 at its first step, should a caller set any).
TEST(Crc16Kernels, EveryRegisterContinuesAndFinishesAsTheBitwiseForm)
{
    const unsigned char zeros[2] = {0, 0};
    const unsigned char bytes[3] = {0x31, 0x00, 0xFF};
    for (std::uint32_t low = 0; low <= 0xFFFF; ++low)
        for (std::uint32_t reg : {low, low | 0xFFFF0000u}) {
            ASSERT_EQ(finalize_crc16c(reg), reference::crc16_register(zeros, 2, reg)) << std::hex << reg;
            for (std::int32_t length = 1; length <= 3; ++length)
                ASSERT_EQ(update_crc16c(bytes, length, reg), reference::crc16_register(bytes, length, reg))
                    << std::hex << reg << " length " << length;
        }
}

TEST(Crc16Kernels, EveryKernelFromThePresetGivesTheCatalogueCrc)
{
    const unsigned char check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    for (const kernel &k : crc16c_kernels::list()) {
        if (k.supported()) {
            EXPECT_EQ(finalize_crc16c(k.run(0xFFFF, check, sizeof check)), 0xE5CCu) << k.name;
        }
    }
}

} // namespace
