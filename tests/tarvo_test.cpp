// Runs the built tarvo as a process and compares standard output, standard
// error and the exit status byte for byte.

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "fixture_dir.h"
#include "input_file.h"
#include "process.h"
#include "program_texts.h"
#include "random_bytes.h"
#include "reference.h"

namespace {

using program_texts::open_error;
using program_texts::tarvo_line;
const std::string &banner = program_texts::tarvo_banner;

const std::string usage = "usage : \n"
                          "\ttarvo [-option] file1 [file2] ...\n"
                          "\ttarvo -a file1 [file2] ...(adler32 checksum)\n"
                          "\ttarvo -c crc.list (verify checksum, against list)\n"
                          "\n"
                          "\n"
                          "Options :\n"
                          "\t-a : prints adler32 checksum instead of crc32\n"
                          "\t-2 : use crc32 checksum* (default)\n"
                          "\t-6 : use crc16 checksum (unimplemented)\n"
                          "\t-t : use crc16-ccitt checksum\n"
                          "\t-c : verify checksum against a given list file (unimplemented)\n"
                          "\t-l : prints program notice and License Agreement\n"
                          "\t-h : prints this help and exit\n"
                          "\n";

const std::string insufficient = "Insufficient parameter(s), please specify one or more files\n\n";
const std::string unimplemented = "Sorry, this option is still unimplemented :(\n\n";
const std::string invalid = "\nInvalid parameter(s), type 'tarvo -h' for more information\n\n";

// Every test runs in a directory of its own with these files in it.
class Tarvo : public testing::Test {
protected:
    void SetUp() override
    {
        dir.write("a.txt", "abc");
        dir.write("empty", "");
        dir.write("check", "123456789");
        dir.write("ff100k", std::string(100000, '\xFF'));
        dir.write("-name", "abc");
    }

    test_process::result tarvo(const std::vector<std::string> &args) const
    {
        return test_process::run_in(dir.path().string(), TARVO_PATH, args);
    }

    fixture_dir dir;
};

struct run_case {
    std::vector<std::string> args;
    std::string standard_output;
    std::string standard_error; // after the banner
    int exit_status;
};


TEST_F(Tarvo, OptionsTextsStreamsAndStatuses)
{
    const std::vector<run_case> cases = {
        {{}, usage, "", 10},
        {{"-h"}, usage, "", 16},
        {{"-H", "a.txt"}, usage, "", 16},
        {{"--"}, usage, "", 16},
        {{"--help"}, usage, "", 16},
        {{"-2"}, insufficient + usage, "", 9},
        {{"-a"}, insufficient + usage, "", 9},
        {{"-A"}, insufficient + usage, "", 9},
        {{"-c", "crc.list"}, unimplemented, "", 8},
        {{"-6", "a.txt"}, unimplemented, "", 8},
        {{"-"}, invalid, "", 255},
        {{"-V"}, invalid, "", 255},
        {{"-T", "a.txt"}, invalid, "", 255},
        {{"-C"}, invalid, "", 255},
        {{"-x", "a.txt"}, invalid, "", 255},
        {{"-t"}, "\n", "", 0},
        // Windows' usage switch; here `/?` is a path like any other.
        {{"/?"}, "\n", open_error("/?"), 0},
    };
    for (const auto &c : cases) {
        const auto got = tarvo(c.args);
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(got.standard_output, c.standard_output) << shown;
        EXPECT_EQ(got.standard_error, banner + c.standard_error) << shown;
        EXPECT_EQ(got.exit_status, c.exit_status) << shown;
    }
}

TEST_F(Tarvo, ResultLinesOfEveryAlgorithm)
{
    const std::vector<run_case> cases = {
        {{"a.txt"}, tarvo_line(0x352441c2, "CRC32", "a.txt") + "\n", "", 0},
        {{"-2", "empty", "check", "ff100k"},
         tarvo_line(0, "CRC32", "empty") + tarvo_line(0xcbf43926, "CRC32", "check") +
             tarvo_line(0x68c6cec4, "CRC32", "ff100k") + "\n",
         "", 0},
        {{"-a", "empty", "check", "ff100k", "a.txt"},
         tarvo_line(1, "ADLER32", "empty") + tarvo_line(0x091e01de, "ADLER32", "check") +
             tarvo_line(0x149a302c, "ADLER32", "ff100k") + tarvo_line(0x024d0127, "ADLER32", "a.txt") + "\n",
         "", 0},
        {{"-t", "empty", "check", "ff100k", "a.txt"},
         tarvo_line(0x1d0f, "CRC16-CCITT", "empty") + tarvo_line(0xe5cc, "CRC16-CCITT", "check") +
             tarvo_line(0x375b, "CRC16-CCITT", "ff100k") + tarvo_line(0x8cda, "CRC16-CCITT", "a.txt") + "\n",
         "", 0},
        // Only the second character of the option counts.
        {{"-2x", "a.txt"}, tarvo_line(0x352441c2, "CRC32", "a.txt") + "\n", "", 0},
        {{"-adler", "a.txt"}, tarvo_line(0x024d0127, "ADLER32", "a.txt") + "\n", "", 0},
        {{"-Adler", "a.txt"}, tarvo_line(0x024d0127, "ADLER32", "a.txt") + "\n", "", 0},
        // After argument 1 every argument is a path.
        {{"a.txt", "-a"}, tarvo_line(0x352441c2, "CRC32", "a.txt") + "\n", open_error("-a"), 0},
        {{"-a", "a.txt", "-t"}, tarvo_line(0x024d0127, "ADLER32", "a.txt") + "\n", open_error("-t"), 0},
        {{"-2", "-name"}, tarvo_line(0x352441c2, "CRC32", "-name") + "\n", "", 0},
        // Paths that cannot be opened are reported and skipped.
        {{"a.txt", "missing", "check"},
         tarvo_line(0x352441c2, "CRC32", "a.txt") + tarvo_line(0xcbf43926, "CRC32", "check") + "\n",
         open_error("missing"), 0},
        {{"", "a.txt"}, tarvo_line(0x352441c2, "CRC32", "a.txt") + "\n", open_error(""), 0},
        {{"missing"}, "\n", open_error("missing"), 0},
        {{"a.txt", "a.txt"},
         tarvo_line(0x352441c2, "CRC32", "a.txt") + tarvo_line(0x352441c2, "CRC32", "a.txt") + "\n", "", 0},
    };
    for (const auto &c : cases) {
        const auto got = tarvo(c.args);
        EXPECT_EQ(got.standard_output, c.standard_output) << c.args[0];
        EXPECT_EQ(got.standard_error, banner + c.standard_error) << c.args[0];
        EXPECT_EQ(got.exit_status, c.exit_status) << c.args[0];
    }
}

TEST_F(Tarvo, ProgramNoticeGoesToStandardError)
{
    for (const std::string option : {"-l", "-L", "-v", "-license", "-version"}) {
        const auto got = tarvo({option, "a.txt"});
        EXPECT_EQ(got.standard_output, "") << option;
        EXPECT_EQ(got.exit_status, 17) << option;
        const std::string head = banner + TARVO_PATH + " (2004-07-15)\tcompiled on : ";
        ASSERT_TRUE(got.standard_error.starts_with(head)) << got.standard_error;
        // The build date, then the license notice and the web text.
        const std::regex rest("[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}\n\n"
                              "This program is free software, distributed under the MIT License:\n"
                              "[\\s\\S]*\n\n"
                              "Get the latest version of this software at [^\n%]+\\.\n"
                              "Please support Open Source Software!\n\n");
        EXPECT_TRUE(std::regex_match(got.standard_error.substr(head.size()), rest)) << got.standard_error;
    }
}

// Files around the size of the pieces a file is read in: each boundary is a
// place where a lost or repeated piece would show.
TEST_F(Tarvo, FilesAroundThePieceSize)
{
    constexpr std::size_t piece = file_piece_bytes;
    std::mt19937 random(8192);
    const std::size_t sizes[] = {1, 100001, piece - 1, piece, piece + 1, 2 * piece + 1};
    for (std::size_t size : sizes) {
        const std::string content = random_text(random, size);
        const std::string name = "random" + std::to_string(size);
        dir.write(name, content);
        const auto *data = reinterpret_cast<const unsigned char *>(content.data());
        EXPECT_EQ(tarvo({name}).standard_output, tarvo_line(reference::crc32(data, size), "CRC32", name) + "\n");
        EXPECT_EQ(tarvo({"-a", name}).standard_output,
                  tarvo_line(reference::adler32(data, size), "ADLER32", name) + "\n");
        EXPECT_EQ(tarvo({"-t", name}).standard_output,
                  tarvo_line(reference::crc16_direct(data, size), "CRC16-CCITT", name) + "\n");
    }
}

// A pipe named as a path: each read delivers at most what the pipe holds,
// far less than a piece. A short read is not the end of the file.
TEST_F(Tarvo, PipeReadInShortPieces)
{
    std::mt19937 random(65536);
    test_process::options how;
    how.standard_input = random_text(random, 2 * file_piece_bytes + 12345);
    const auto *data = reinterpret_cast<const unsigned char *>(how.standard_input.data());
    const std::size_t size = how.standard_input.size();
    const std::pair<std::string, std::string> expected[] = {
        {"-2", tarvo_line(reference::crc32(data, size), "CRC32", "/dev/stdin")},
        {"-a", tarvo_line(reference::adler32(data, size), "ADLER32", "/dev/stdin")},
        {"-t", tarvo_line(reference::crc16_direct(data, size), "CRC16-CCITT", "/dev/stdin")},
    };
    for (const auto &[option, line] : expected) {
        const auto got = test_process::run({TARVO_PATH, option, "/dev/stdin"}, how);
        EXPECT_EQ(got.standard_output, line + "\n") << option;
        EXPECT_EQ(got.standard_error, banner) << option;
    }
}

} // namespace
