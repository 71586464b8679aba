// Every kernel this CPU supports, called directly and through the public
// function, against the plain forms of reference.h (CRC-32C's, of
// crc_reference.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "crc16c.h"
#include "crc_family.h"
#include "crc_reference.h"
#include "engine_table.h"
#include "kernels.h"
#include "pages.h"
#include "random_bytes.h"
#include "reference.h"
#include "tarvo/checksum.h"
#include "this_cpu.h"

using namespace tarvo::engines;

namespace {

using engine_table::engine;
using engine_table::engines;

// One kernel of one engine, run as the engine runs it.
struct engine_kernel {
    const engine *e;
    std::size_t index;
    const char *name;

    std::uint32_t run(std::uint32_t state, const unsigned char *data, std::size_t length) const
    {
        return e->kernels->run(index, state, data, length);
    }
};

// CRC-32C is no engine of the program's: its list (crc32c_kernels) runs
// in a model of CRC-32/ISCSI, as the library's engines and tarvo::crc32c
// run it. Here it takes an engine's form, so that its kernels meet every
// test below: its kernels run in the model's state, the register, the
// complement of the value; its "public function" is the model's run
// (crc_run) on the kernel last `use`d, or on the first that runs here.
namespace crc32c_list {

const crc_model &model()
{
    static const crc_model made = [] {
        crc_model m;
        make_crc_model(m, folding::crc32c::width, folding::crc32c::polynomial, true, false);
        return m;
    }();
    return made;
}

const crc_family_kernels kernels = crc32c_kernels();
std::size_t used = kernels.count;

const char *name(std::size_t k) { return kernels.list[k].name; }
bool runs_on(std::size_t k, const cpu &c) { return kernels.list[k].supported(c); }
bool runs_here(std::size_t k) { return runs_on(k, this_cpu()); }
std::size_t choose(const cpu &c) { return first_supported(kernels.list, kernels.count, c); }
std::size_t current() { return used; }
void use(std::size_t k) { used = k; }

std::uint32_t run(std::size_t k, std::uint32_t reg, const unsigned char *data, std::size_t length)
{
    const auto tables = [](std::uint64_t r, const unsigned char *d, std::size_t n) {
        return crc_reflected_slice(model(), r, d, n);
    };
    if (k >= kernels.count)
        return static_cast<std::uint32_t>(tables(reg, data, length));
    const crc_family_kernel &kernel = kernels.list[k];
    return static_cast<std::uint32_t>(crc_run(kernel.run, kernel.from, model().fold, reg, data, length, tables));
}

std::uint32_t update(const unsigned char *data, std::int32_t length, std::uint32_t crc)
{
    if (length <= 0)
        return crc;
    const std::size_t k = used < kernels.count ? used : choose(this_cpu());
    return ~run(k, ~crc, data, static_cast<std::size_t>(length));
}

// The bit-by-bit form of CRC-32/ISCSI, continued from `crc`.
std::uint32_t oracle(const unsigned char *data, std::size_t length, std::uint32_t crc)
{
    reference::crc_register reg({32, folding::crc32c::polynomial, 0xFFFFFFFF, true, true, 0xFFFFFFFF});
    reg.resume(crc);
    for (std::size_t i = 0; i < length; ++i)
        reg.add(data[i]);
    return static_cast<std::uint32_t>(reg.value());
}

std::uint32_t kernel_oracle(const unsigned char *data, std::size_t length, std::uint32_t reg)
{
    return ~oracle(data, length, ~reg);
}

const engine_kernels choice{kernels.count, name, runs_on, runs_here, choose, run, use, current};
const engine as_engine{"crc32c", update, oracle, 0, 0xFFFFFFFF, &choice, kernel_oracle};

} // namespace crc32c_list

// Every engine's kernels, and CRC-32C's that are not the reflected
// family's, which the CRC-32 engine runs already.
std::vector<engine_kernel> every_kernel()
{
    std::vector<engine_kernel> all;
    for (const engine &e : engines)
        for (std::size_t k = 0; k < e.kernels->count; ++k)
            all.push_back({&e, k, e.kernels->name(k)});
    const crc_family_kernels family = crc_kernels_of(true);
    for (std::size_t k = 0; k < crc32c_list::kernels.count; ++k)
        if (std::none_of(family.list, family.list + family.count,
                         [&](const crc_family_kernel &f) { return f.run == crc32c_list::kernels.list[k].run; }))
            all.push_back({&crc32c_list::as_engine, k, crc32c_list::name(k)});
    return all;
}

void PrintTo(const engine_kernel &c, std::ostream *os) { *os << c.e->name << '/' << c.name; }

std::uint32_t random_state(const engine &e, std::mt19937 &random)
{
    return static_cast<std::uint32_t>(random()) & e.value_mask;
}

class KernelTest : public testing::TestWithParam<engine_kernel> {
protected:
    void SetUp() override
    {
        if (!GetParam().e->kernels->runs_here(GetParam().index))
            GTEST_SKIP() << "this CPU cannot run " << GetParam().name;
    }
    // Back to the kernel the engine would choose.
    void TearDown() override { GetParam().e->kernels->use(GetParam().e->kernels->count); }
};

// Test names take letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(All, KernelTest, testing::ValuesIn(every_kernel()), [](const auto &info) {
    std::string name = std::string(info.param.e->name) + "_" + info.param.name;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

// What each engine's list, each CRC family's list and CRC-32C's list
// choose on a described CPU, by the kernels' names. The program's CRCs run
// their family's kernels, CRC-32 on ARM also its own instructions, and so
// does CRC-32C: `crc32c` null is the family's choice, for pages without
// instructions of CRC-32C's.
struct choices {
    const char *crc32, *crc16_spi_fujitsu, *adler32, *family;
    const char *crc32c = nullptr;
};

const char *choice_in(const crc_family_kernels &list, const cpu &c)
{
    const std::size_t k = first_supported(list.list, list.count, c);
    return k < list.count ? list.list[k].name : "portable";
}

[[maybe_unused]] void expect_choices(const char *name, const cpu &c, const choices &expected)
{
    const auto choice_on = [&](const engine_kernels &kernels) { return kernels.name(kernels.choose(c)); };
    EXPECT_STREQ(choice_on(crc32_kernels::choice), expected.crc32) << name;
    EXPECT_STREQ(choice_on(crc16_spi_fujitsu_kernels::choice), expected.crc16_spi_fujitsu) << name;
    EXPECT_STREQ(choice_on(adler32_kernels::choice), expected.adler32) << name;
    EXPECT_STREQ(choice_in(crc_kernels_of(true), c), expected.family) << name << ", reflected";
    EXPECT_STREQ(choice_in(crc_kernels_of(false), c), expected.family) << name << ", normal";
    EXPECT_STREQ(choice_in(crc32c_kernels(), c), expected.crc32c ? expected.crc32c : expected.family)
        << name << ", CRC-32C";
}

// A table of described CPUs and what each chooses.
struct described_cpu {
    const char *name;
    cpu described;
    choices expected;
};

[[maybe_unused]] void expect_choices(std::initializer_list<described_cpu> rows)
{
    for (const described_cpu &r : rows)
        expect_choices(r.name, r.described, r.expected);
}

#if defined(__x86_64__) || defined(__i386__)
// The x86 kernels each CPU gets, a function of its maker, family, model and
// instruction sets alone. 512-bit vectors only where they cost no clock:
// 256 bits on Skylake-SP and Cascade Lake, 512 from Ice Lake on and on
// Zen 4 and 5. The CRC families choose as the program's CRCs do.
TEST(Kernels, X86ChoiceByModelAndFeatures)
{
    struct row {
        const char *name;
        cpu described;
        const char *crc, *adler32, *crc32c; // the kernel each engine chooses there
    };
    // intel, family, model, pclmul, ssse3, sse4.1, sse4.2, avx2, vpclmulqdq, avx512 (F, BW, VL), avx512 vnni, avx512 vbmi
    const row rows[] = {
        // Phenom II: SSE4a, but neither SSSE3 nor SSE4.1.
        {"K10", {false, 0x10, 0x04, false, false, false, false, false, false, false, false, false}, "portable", "portable", "portable"},
        {"Nehalem", {true, 6, 0x1A, false, true, true, true, false, false, false, false, false}, "portable", "ssse3", "sse42"},
        {"Westmere", {true, 6, 0x2C, true, true, true, true, false, false, false, false, false}, "pclmul", "ssse3", "sse42-pclmul"},
        {"Haswell", {true, 6, 0x3C, true, true, true, true, true, false, false, false, false}, "pclmul", "avx2", "sse42-pclmul"},
        {"Skylake-SP", {true, 6, 0x55, true, true, true, true, true, false, true, false, false}, "pclmul", "avx2", "sse42-pclmul"},
        {"Cascade Lake", {true, 6, 0x55, true, true, true, true, true, false, true, true, false}, "pclmul", "avx2", "sse42-pclmul"},
        // No such part, but the rule holds for every instruction set.
        {"model 0x55 with VPCLMULQDQ", {true, 6, 0x55, true, true, true, true, true, true, true, true, true}, "avx2-vpclmul", "avx2", "sse42-avx2-vpclmul"},
        {"Ice Lake-SP", {true, 6, 0x6A, true, true, true, true, true, true, true, true, true}, "avx512-vpclmul", "avx512", "sse42-avx512-vpclmul"},
        {"Ice Lake client", {true, 6, 0x7E, true, true, true, true, true, true, true, true, true}, "avx512-vpclmul", "avx512", "sse42-avx512-vpclmul"},
        {"Tiger Lake", {true, 6, 0x8C, true, true, true, true, true, true, true, true, true}, "avx512-vpclmul", "avx512", "sse42-avx512-vpclmul"},
        {"Alder Lake", {true, 6, 0x97, true, true, true, true, true, true, false, false, false}, "avx2-vpclmul", "avx2", "sse42-avx2-vpclmul"},
        {"Sapphire Rapids", {true, 6, 0x8F, true, true, true, true, true, true, true, true, true}, "avx512-vpclmul", "avx512", "sse42-avx512-vpclmul"},
        {"Zen 3", {false, 0x19, 0x21, true, true, true, true, true, true, false, false, false}, "avx2-vpclmul", "avx2", "sse42-avx2-vpclmul"},
        {"Zen 4", {false, 0x19, 0x11, true, true, true, true, true, true, true, true, true}, "avx512-vpclmul", "avx512", "sse42-avx512-vpclmul"},
        {"Zen 5", {false, 0x1A, 0x44, true, true, true, true, true, true, true, true, true}, "avx512-vpclmul", "avx512", "sse42-avx512-vpclmul"},
        // No such part: the 512-bit folding reads short inputs with VBMI's
        // byte permutation.
        {"Ice Lake-SP without VBMI", {true, 6, 0x6A, true, true, true, true, true, true, true, true, false}, "avx2-vpclmul", "avx512", "sse42-avx2-vpclmul"},
    };
    for (const row &r : rows)
        expect_choices(r.name, r.described, {r.crc, r.crc, r.adler32, r.crc, r.crc32c});
}
#endif

#if defined(__aarch64__)
// The 64-bit ARM kernels by the HWCAP bits: every CRC folds with PMULL,
// with EOR3 where SHA3 is present; CRC-32 and CRC-32C take their own
// instructions beside the folding where they have both, and alone where
// PMULL is missing.
TEST(Kernels, Arm64ChoiceByHwcaps)
{
    using namespace arm64;
    expect_choices({
        {"no extensions", {0}, {"portable", "portable", "neon", "portable"}},
        {"CRC32 without the crypto extension", {hwcap_crc32}, {"crc32", "portable", "neon", "portable", "crc32c"}},
        {"Cortex-A72", {hwcap_pmull | hwcap_crc32}, {"crc32-pmull", "pmull", "neon", "pmull", "crc32c-pmull"}},
        {"Neoverse N1", {hwcap_pmull | hwcap_crc32 | hwcap_asimddp}, {"crc32-pmull", "pmull", "dotprod", "pmull", "crc32c-pmull"}},
        {"Neoverse V1", {hwcap_pmull | hwcap_crc32 | hwcap_sha3 | hwcap_asimddp}, {"crc32-pmull-eor3", "pmull-eor3", "dotprod", "pmull-eor3", "crc32c-pmull-eor3"}},
        // No such parts, but the checks hold for every extension.
        {"PMULL without CRC32", {hwcap_pmull}, {"pmull", "pmull", "neon", "pmull"}},
        {"PMULL and SHA3 without CRC32", {hwcap_pmull | hwcap_sha3}, {"pmull-eor3", "pmull-eor3", "neon", "pmull-eor3"}},
        {"CRC32 and SHA3 without PMULL", {hwcap_crc32 | hwcap_sha3}, {"crc32", "portable", "neon", "portable", "crc32c"}},
    });
}
#endif

#if defined(__arm__)
// The 32-bit ARM kernels by AT_HWCAP (NEON) and AT_HWCAP2 (the ARMv8
// additions): VMULL.P64 only with NEON beside it, CRC-32's and CRC-32C's
// own instructions where it is missing.
TEST(Kernels, Arm32ChoiceByHwcaps)
{
    using namespace arm32;
    expect_choices({
        {"ARMv7 without NEON", {0, 0}, {"portable", "portable", "portable", "portable"}},
        {"Cortex-A9", {hwcap_neon, 0}, {"portable", "portable", "neon", "portable"}},
        {"ARMv8 without the crypto extension", {hwcap_neon, hwcap2_crc32}, {"crc32", "portable", "neon", "portable", "crc32c"}},
        {"ARMv8 with the crypto extension", {hwcap_neon, hwcap2_pmull | hwcap2_crc32}, {"pmull", "pmull", "neon", "pmull"}},
        {"PMULL reported without NEON", {0, hwcap2_pmull | hwcap2_crc32}, {"crc32", "portable", "portable", "portable", "crc32c"}},
    });
}
#endif

#if defined(__powerpc64__)
// The POWER kernels by the HWCAP2 bits: VPMSUMD needs the vector crypto
// instructions beside ISA 2.07; the families take POWER9's loads where
// ISA 3.0 is there.
TEST(Kernels, PowerChoiceByHwcaps)
{
    using namespace power;
    expect_choices({
        {"POWER7", {0}, {"portable", "portable", "portable", "portable"}},
        {"ISA 2.07 without vector crypto", {hwcap2_arch_2_07}, {"portable", "portable", "vsx", "portable"}},
        {"POWER8", {hwcap2_arch_2_07 | hwcap2_vec_crypto}, {"vpmsum", "vpmsum", "vsx", "vpmsum"}},
        {"POWER9", {hwcap2_arch_3_00 | hwcap2_arch_2_07 | hwcap2_vec_crypto}, {"vpmsum-power9", "vpmsum-power9", "vsx", "vpmsum-power9"}},
    });
}
#endif

#if defined(__s390x__)
TEST(Kernels, S390xChoiceByHwcaps)
{
    using namespace s390x;
    expect_choices("zEC12", cpu{0}, {"portable", "portable", "portable", "portable"});
    expect_choices("z13", cpu{hwcap_vx}, {"vgfm", "vgfm", "vector", "vgfm"});
}
#endif

#if defined(__riscv)
// The RISC-V kernels by the HWCAP bits and riscv_hwprobe's answer: the
// families' folding needs Zbb (rev8) beside Zbc.
TEST(Kernels, Riscv64ChoiceByHwcapsAndHwprobe)
{
    using namespace riscv64;
    expect_choices({
        {"RV64GC, riscv_hwprobe failing", {0, 0}, {"portable", "portable", "portable", "portable"}},
        {"V, riscv_hwprobe failing", {hwcap_v, 0}, {"portable", "portable", "rvv", "portable"}},
        {"V, Zbb and Zbc", {hwcap_v, hwprobe::ext_zbb | hwprobe::ext_zbc}, {"zbc", "zbc", "rvv", "zbc"}},
        {"Zbc without Zbb", {0, hwprobe::ext_zbc}, {"portable", "portable", "portable", "portable"}},
    });
}
#endif

// The public function runs the best kernel this CPU supports. The test prints
// each engine's choice, so that a run on an emulated CPU model shows what
// that model got; TARVO_EXPECTED_KERNELS, where set, is the choice expected
// of it (a model the emulator ignored would fall back unnoticed otherwise).
TEST(Kernels, PublicFunctionRunsTheFirstSupportedKernel)
{
    std::string choice;
    for (const engine &e : engines) {
        e.kernels->use(e.kernels->count);
        EXPECT_EQ(e.kernels->current(), e.kernels->count) << e.name << " chose before its first call";
        // Longer than the inputs that the engines take without a kernel.
        const std::vector<unsigned char> bytes(64, 'a');
        e.update(bytes.data(), static_cast<std::int32_t>(bytes.size()), 0);
        std::size_t first = 0;
        while (!e.kernels->runs_here(first))
            ++first;
        EXPECT_EQ(e.kernels->current(), first) << e.name << " should run " << e.kernels->name(first);
        choice += std::string(choice.empty() ? "" : ", ") + e.name + " " + e.kernels->name(first);
    }
    std::printf("chosen kernels: %s\n", choice.c_str());
    if (const char *expected = std::getenv("TARVO_EXPECTED_KERNELS")) {
        EXPECT_EQ(choice, expected);
    }
}

// The first call of each engine describes the CPU, whose probes may set
// errno (riscv_hwprobe fails with ENOSYS under qemu): a caller that reads a
// stream and looks at errno after the call (EINTR: read again) must find
// it as it was.
TEST(Kernels, TheFirstCallKeepsErrno)
{
    const std::vector<unsigned char> bytes(64, 'a');
    for (const engine &e : engines) {
        e.kernels->use(e.kernels->count);
        errno = EINTR;
        e.update(bytes.data(), static_cast<std::int32_t>(bytes.size()), e.initial);
        EXPECT_EQ(errno, EINTR) << e.name;
    }
}

// Every length up to 640 crosses every path of the vector kernels: under
// 4, 8 and 16 bytes (loads that stay within the input), a tail after whole
// blocks, single blocks, and each tier of side-by-side vectors (64, 128,
// 256 and 512 bytes) with what is left after it; and the lengths around
// 1 KiB, from where a kernel may first sum the bytes up to a 64-byte
// boundary. At every offset from such a boundary, from a random state. The
// plain form runs on byte by byte beside it, each length one byte longer
// than the last.
TEST_P(KernelTest, EveryLengthTo640AndAround1KiBAtEveryAlignment)
{
    const engine_kernel &k = GetParam();
    const engine *e = k.e;
    constexpr std::size_t longest = 1100;
    const auto checked = [](std::size_t length) { return length <= 640 || length >= 960; };
    std::mt19937 random(11);
    alignas(64) unsigned char buffer[64 + longest];
    for (auto &byte : buffer)
        byte = static_cast<unsigned char>(random());
    for (std::size_t offset = 0; offset < 64; ++offset) {
        const unsigned char *start = buffer + offset;
        const std::uint32_t state = random_state(*e, random);
        std::uint32_t expected = state;
        for (std::size_t length = 0; length <= longest; ++length) {
            if (checked(length)) {
                ASSERT_EQ(k.run(state, start, length), expected)
                    << "offset " << offset << " length " << length << " state " << std::hex << state;
            }
            expected = e->kernel_oracle(start + length, 1, expected);
        }
    }
}

// Runs of 0xFF are the largest sums: they show a reduction that comes late.
TEST_P(KernelTest, RunsOfOnesFromTheLargestStates)
{
    const engine_kernel &k = GetParam();
    const engine *e = k.e;
    const std::vector<unsigned char> ones(70000, 0xFF);
    for (std::size_t length : {5551, 5552, 5553, 11104, 11105, 65536, 70000})
        for (std::uint32_t state : {0u, e->value_mask, e->value_mask - 1}) {
            EXPECT_EQ(k.run(state, ones.data(), length), e->kernel_oracle(ones.data(), length, state))
                << "length " << length << " state " << std::hex << state;
        }
}

// From 16 KiB on a kernel may take the bytes before the first aligned block
// on their own, ahead of the first run: runs of 0xFF at every offset from a
// 64-byte boundary, from the largest states, show a head block or a first
// run that comes out wrong or grows past its bound.
TEST_P(KernelTest, RunsOfOnesAtEveryAlignmentFrom16KiB)
{
    const engine_kernel &k = GetParam();
    const engine *e = k.e;
    const std::vector<unsigned char> ones(64 + 16384 + 5553, 0xFF);
    for (std::size_t offset = 0; offset < 64; ++offset)
        for (std::size_t length : {std::size_t{16384}, std::size_t{16384 + 5553}})
            for (std::uint32_t state : {0u, e->value_mask, e->value_mask - 1}) {
                const unsigned char *start = ones.data() + offset;
                ASSERT_EQ(k.run(state, start, length), e->kernel_oracle(start, length, state))
                    << "offset " << offset << " length " << length << " state " << std::hex << state;
            }
}

// A kernel may run over chunks, two kinds of instructions side by side, and
// hand what is left to another path: those of 3968 bytes (64-bit ARM),
// 5120 and 7168 bytes (x86, 128 and 256 bits at a time). Every length from
// 32 bytes short of one and of two chunks to 160 past them, at an even and
// two odd offsets, from a random state, the plain form running on byte by
// byte beside it.
TEST_P(KernelTest, EveryRestAfterLongChunks)
{
    const engine_kernel &k = GetParam();
    const engine *e = k.e;
    constexpr std::size_t short_by = 32, longest_rest = 160, largest_chunk = 7168, largest_offset = 7;
    std::mt19937 random(13);
    const std::vector<unsigned char> bytes = random_bytes(random, largest_offset + 2 * largest_chunk + longest_rest);
    for (std::size_t chunk : {3968, 5120, 7168})
        for (std::size_t offset : {0, 1, 7})
            for (std::size_t chunks = 1; chunks <= 2; ++chunks) {
                const unsigned char *start = bytes.data() + offset;
                const std::uint32_t state = random_state(*e, random);
                const std::size_t shortest = chunks * chunk - short_by;
                std::uint32_t expected = e->kernel_oracle(start, shortest, state);
                for (std::size_t length = shortest; length <= chunks * chunk + longest_rest; ++length) {
                    if (length > shortest)
                        expected = e->kernel_oracle(start + length - 1, 1, expected);
                    ASSERT_EQ(k.run(state, start, length), expected)
                        << "offset " << offset << " length " << length << " state " << std::hex << state;
                }
            }
}

// Blocks of 0xFF between blocks of zeros, of every vector width: the
// weighted sums that a vector kernel keeps in 16 bits are at their most
// positive where the bytes of one place in a pass are all 0xFF and at their
// most negative where those of the other are; a sum that saturated or
// wrapped would show here.
TEST_P(KernelTest, AlternatingBlocksOfOnesAndZeros)
{
    const engine_kernel &k = GetParam();
    const engine *e = k.e;
    for (std::size_t block : {8, 16, 32, 64})
        for (std::size_t phase : {0, 1}) {
            std::vector<unsigned char> bytes(20000);
            for (std::size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = i / block % 2 == phase ? 0xFF : 0;
            for (std::size_t length : {block * 12 + 5, std::size_t{5553}, bytes.size()}) {
                EXPECT_EQ(k.run(e->initial, bytes.data(), length), e->kernel_oracle(bytes.data(), length, e->initial))
                    << "blocks of " << block << ", phase " << phase << ", length " << length;
            }
        }
}

// `usable` bytes between two pages that fault on any access; front is null
// where they cannot be had.
struct guarded_pages {
    explicit guarded_pages(std::size_t usable) : page(pages::page_size()), size(usable + 2 * page)
    {
        mapping = pages::map(size, true);
        if (!mapping)
            return;
        auto *first = static_cast<unsigned char *>(mapping);
        if (pages::forbid(first, page) && pages::forbid(first + page + usable, page))
            front = first + page;
    }
    ~guarded_pages()
    {
        if (mapping)
            pages::unmap(mapping, size);
    }
    guarded_pages(const guarded_pages &) = delete;
    guarded_pages &operator=(const guarded_pages &) = delete;

    std::size_t page, size;
    void *mapping = nullptr;
    unsigned char *front = nullptr;
};

// A read outside the input faults on a guard page: every length up to 640
// and then some up to four pages, pressed against the page behind it and
// against the page before it.
TEST_P(KernelTest, EveryLengthBetweenGuardPages)
{
    const engine_kernel &k = GetParam();
    const engine *e = k.e;
    const std::size_t usable = 4 * pages::page_size();
    const guarded_pages pages(usable);
    ASSERT_TRUE(pages.front) << "no mapping with guard pages";
    unsigned char *front = pages.front;
    std::mt19937 random(5);
    for (std::size_t i = 0; i < usable; ++i)
        front[i] = static_cast<unsigned char>(random());
    const unsigned char *back = front + usable;
    for (std::size_t length = 0; length <= usable; length += length < 640 ? 1 : 97)
        for (const unsigned char *start : {back - length, static_cast<const unsigned char *>(front)}) {
            const std::uint32_t state = random_state(*e, random);
            ASSERT_EQ(k.run(state, start, length), e->kernel_oracle(start, length, state))
                << "length " << length << (start == front ? " from the front page" : " up to the back page");
        }
}

// Through the public function, as the programs and library callers call it:
// lengths of every size class up to 4 MiB, start values at the extremes and
// at random, and random splits into pieces short and long, so that calls
// chain through every path.
TEST_P(KernelTest, RandomInputsStartValuesAndSplitsThroughThePublicFunction)
{
    const engine_kernel &k = GetParam();
    const engine *e = k.e;
    e->kernels->use(k.index);
    std::mt19937 random(2027);
    const std::size_t longest[] = {64, 1000, 20000, 100000, 4 << 20};
    const std::size_t pieces[] = {16, 300, 9000, 70000};
    for (int round = 0; round < 40; ++round) {
        const std::size_t length = random() % (longest[round % 4 + (round % 10 == 9)] + 1);
        const auto data = random_bytes(random, length);
        const std::uint32_t extremes[] = {e->initial, 0, e->value_mask, e->value_mask - 1};
        const std::uint32_t start = round < 8 ? extremes[round % 4] : random_state(*e, random);
        const std::size_t piece = pieces[random() % 4];
        std::uint32_t value = start;
        for (std::size_t at = 0; at < length;) {
            const std::size_t step = std::min<std::size_t>(length - at, 1 + random() % piece);
            value = e->update(data.data() + at, static_cast<std::int32_t>(step), value);
            at += step;
        }
        ASSERT_EQ(value, e->oracle(data.data(), length, start))
            << "round " << round << " length " << length << " pieces up to " << piece << " start " << std::hex << start;
        ASSERT_EQ(value & ~e->value_mask, 0u);
    }
}

// update_crc16c hands its register, finished, to the kernels, and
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

// update_crc16c over every length to 100, from the preset and from other
// registers (one with bits 16-31 set, which the first bit step drops):
// under 6 bytes the tables alone, from 6 the kernel on all but the last two
// bytes, and whole blocks from 32 on the kernel on all of them.
TEST(Crc16Kernels, EveryShortLengthAsTheBitwiseForm)
{
    std::mt19937 random(16);
    const auto data = random_bytes(random, 100);
    for (std::uint32_t reg : {crc16_spi_fujitsu_preset, 0x0000u, 0x1D0Fu, 0xFFFEu, 0xFFFF1D0Fu})
        for (std::int32_t length = 1; length <= 100; ++length)
            ASSERT_EQ(update_crc16c(data.data(), length, reg), reference::crc16_register(data.data(), length, reg))
                << std::hex << reg << std::dec << " length " << length;
}

// tarvo::crc32 on each kernel, as library callers call it: every length to
// 300 and a long one, from the empty value and from others.
TEST(Crc32Kernels, PublicFunctionOnEveryKernel)
{
    const engine_kernels &kernels = crc32_kernels::choice;
    const std::size_t before = kernels.current();
    std::mt19937 random(32);
    const auto data = random_bytes(random, 5000);
    for (std::size_t k = 0; k < kernels.count; ++k) {
        if (!kernels.runs_here(k))
            continue;
        kernels.use(k);
        for (std::size_t length = 0; length <= 5000; length += length < 300 ? 1 : 4700)
            for (const std::uint32_t start : {0u, 0xFFFFFFFFu, 0x12345678u})
                ASSERT_EQ(tarvo::crc32(data.data(), length, start), reference::crc32(data.data(), length, start))
                    << kernels.name(k) << " length " << length << " start " << std::hex << start;
    }
    kernels.use(before);
}

TEST(Crc16Kernels, EveryKernelFromTheInitialValueGivesTheCatalogueCrc)
{
    const unsigned char check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    const engine_kernels &kernels = crc16_spi_fujitsu_kernels::choice;
    for (std::size_t k = 0; k < kernels.count; ++k) {
        if (kernels.runs_here(k)) {
            EXPECT_EQ(kernels.run(k, 0x1D0F, check, sizeof check), 0xE5CCu) << kernels.name(k);
        }
    }
}

} // namespace
