// Runs the built lunek as a process and compares each stream byte for byte.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fixture_dir.h"
#include "input_file.h"
#include "process.h"
#include "program_texts.h"
#include "random_bytes.h"

namespace {

using program_texts::lunek_line;
using program_texts::lunek_total;
const std::string &banner = program_texts::lunek_banner;

class Lunek : public testing::Test {
protected:
    void SetUp() override
    {
        dir.write("a.txt", "abc");
        dir.write("empty", "");
        dir.write("check", "123456789");
        std::filesystem::create_directory(dir.path() / "folder");
    }

    test_process::result run(const std::vector<std::string> &args) const
    {
        return test_process::run_in(dir.path().string(), LUNEK_PATH, args);
    }

    fixture_dir dir;
};

TEST_F(Lunek, NoPathPrintsUsage)
{
    const auto got = run({});
    EXPECT_EQ(got.standard_output, "");
    EXPECT_EQ(got.standard_error, banner + program_texts::lunek_usage);
    EXPECT_EQ(got.exit_status, 1);
}

TEST_F(Lunek, OneLinePerArgumentInOrder)
{
    // Random files around the class's buffer of 4096 bytes, which takes the
    // first piece of a file, around the end of the first larger piece after
    // it, and across many pieces, against the plain form.
    std::mt19937 random(5);
    std::vector<std::string> random_files;
    std::string random_lines;
    constexpr std::size_t second_piece_end = 4096 + file_piece_bytes;
    const std::size_t sizes[] = {1, 4095, 4096, 4097, 8193, second_piece_end - 1, second_piece_end, second_piece_end + 1,
                                 1 << 20};
    for (std::size_t size : sizes) {
        const std::string name = "random" + std::to_string(size), data = random_text(random, size);
        dir.write(name, data);
        random_files.push_back(name);
        random_lines += lunek_line(program_texts::crc32_of(data), name);
    }

    struct run_case {
        std::vector<std::string> args;
        std::string standard_output;
    };
    const std::vector<run_case> cases = {
        {{"a.txt", "b.txt"}, "352441c2\ta.txt\n00000000\tb.txt\n"},
        {{"empty", "check"}, "00000000\tempty\ncbf43926\tcheck\n"},
        // Missing and unreadable paths show 00000000 and keep their place.
        {{"check", "missing", "a.txt"}, "cbf43926\tcheck\n00000000\tmissing\n352441c2\ta.txt\n"},
        {{"folder", "a.txt"}, "00000000\tfolder\n352441c2\ta.txt\n"},
        {{"a.txt", "a.txt"}, "352441c2\ta.txt\n352441c2\ta.txt\n"},
        // No options: -h is a path like any other.
        {{"-h"}, "00000000\t-h\n"},
        {{"./a.txt", ""}, "352441c2\t./a.txt\n00000000\t\n"},
        {random_files, random_lines},
    };
    for (const auto &c : cases) {
        const auto got = run(c.args);
        EXPECT_EQ(got.standard_output, c.standard_output) << c.args[0];
        EXPECT_EQ(got.standard_error, banner + lunek_total(c.args.size())) << c.args[0];
        EXPECT_EQ(got.exit_status, 0) << c.args[0];
    }
}

} // namespace
