// Runs the built skavel as a process with a given standard input and
// compares its standard output byte for byte.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "fixture_dir.h"
#include "process.h"
#include "program_texts.h"

namespace {

// GCC says so with __SANITIZE_ADDRESS__, clang with __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESTS_UNDER_ADDRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TESTS_UNDER_ADDRESS_SANITIZER)
constexpr bool address_sanitizer = true;
#else
constexpr bool address_sanitizer = false;
#endif

const std::string &prompt = program_texts::skavel_prompt;
using program_texts::skavel_output;

test_process::result skavel(const std::string &input)
{
    test_process::options how;
    how.standard_input = input;
    return test_process::run({SKAVEL_PATH}, how);
}

TEST(Skavel, PrintsTheChecksumOfTheFirstLine)
{
    const std::string long_line(10000, 'q');
    struct run_case {
        std::string input;
        std::string expected; // the standard output
    };
    const run_case cases[] = {
        {"abc\n", prompt + "\n352441c2\t\"abc\"\n\n"},
        {"\n", prompt + "\n00000000\t\"\"\n\n"},
        // Input that ends without a line feed keeps its last character.
        {"abc", prompt + "\n352441c2\t\"abc\"\n\n"},
        // Only the line feed goes; a carriage return before it stays.
        {"abc\r\n", skavel_output("abc\r")},
        // Only the first line counts.
        {"first\nsecond\n", skavel_output("first")},
        // A line longer than any buffer is read whole.
        {std::string(4094, 'x') + "\n", skavel_output(std::string(4094, 'x'))},
        {std::string(4095, 'x') + "\n", skavel_output(std::string(4095, 'x'))},
        {long_line + "\nrest\n", skavel_output(long_line)},
        // A zero byte ends the string there.
        {std::string("ab\0cd\n", 6), skavel_output("ab")},
        {std::string("\0abc\n", 5), skavel_output("")},
        // Input that ends before any character: the empty string.
        {"", prompt + "\n00000000\t\"\"\n\n"},
    };
    for (const auto &c : cases) {
        const auto got = skavel(c.input);
        EXPECT_EQ(got.standard_output, c.expected) << c.input.size() << " bytes of input";
        EXPECT_EQ(got.standard_error, "");
        EXPECT_EQ(got.exit_status, 0);
    }
}

// Under a memory limit. /dev/zero is one endless line, but its first byte
// ends the string, so nothing after it is read. A line of text longer than
// the memory allows gives a message and status 1, not an abort.
TEST(Skavel, EndlessAndOverlongLinesUnderAMemoryLimit)
{
    if (address_sanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: no memory limit can be set";
    if (test_process::emulated())
        GTEST_SKIP() << "the emulator's own memory would count against the limit";
    constexpr std::size_t limit = std::size_t{64} << 20;
    test_process::options how;
    how.address_space_limit = limit;
    how.standard_input_path = "/dev/zero";
    const auto zeros = test_process::run({SKAVEL_PATH}, how);
    EXPECT_EQ(zeros.standard_output, prompt + "\n00000000\t\"\"\n\n");
    EXPECT_EQ(zeros.standard_error, "");
    EXPECT_EQ(zeros.exit_status, 0);

    how.standard_input_path.clear();
    how.standard_input = std::string(limit, 'x') + "\n";
    const auto overlong = test_process::run({SKAVEL_PATH}, how);
    EXPECT_EQ(overlong.standard_output, prompt);
    EXPECT_EQ(overlong.standard_error, "skavel: line too long: " + std::string(std::strerror(ENOMEM)) + "\n");
    EXPECT_EQ(overlong.exit_status, 1);
}

TEST(Skavel, IgnoresItsArguments)
{
    test_process::options how;
    how.standard_input = "abc\n";
    const auto got = test_process::run({SKAVEL_PATH, "-h", "xyz"}, how);
    EXPECT_EQ(got.standard_output, prompt + "\n352441c2\t\"abc\"\n\n");
    EXPECT_EQ(got.exit_status, 0);
}

// A read error after the prompt: where standard output and standard error
// meet (2>&1), the message starts a line of its own; apart, each stream
// holds only its own bytes. Reading a directory fails with EISDIR; a closed
// descriptor (<&-) with EBADF, where no emulator starts the program, which
// would take descriptor 0 for a file of its own.
TEST(Skavel, ReadErrorOnStandardInputFails)
{
    const fixture_dir dir;
    const auto message = [](int error) {
        return "skavel: cannot read standard input: " + std::string(std::strerror(error)) + "\n";
    };
    struct input_case {
        std::string path; // empty: standard input closed
        std::string message;
    };
    std::vector<input_case> inputs{{dir.path().string(), message(EISDIR)}};
    if (!test_process::emulated())
        inputs.push_back({"", message(EBADF)});
    for (const auto &input : inputs) {
        test_process::options how;
        how.standard_input_path = input.path;
        how.standard_input_closed = input.path.empty();
        const auto apart = test_process::run({SKAVEL_PATH}, how);
        EXPECT_EQ(apart.standard_output, prompt);
        EXPECT_EQ(apart.standard_error, input.message);
        EXPECT_EQ(apart.exit_status, 1);

        how.merge_standard_error = true;
        const auto merged = test_process::run({SKAVEL_PATH}, how);
        EXPECT_EQ(merged.standard_output, std::string(prompt).append("\n").append(input.message));
        EXPECT_EQ(merged.exit_status, 1);
    }
}

// At a terminal, as a person runs it: the prompt shows before anything is
// typed, also where standard output is a pipe (skavel | tee log). The
// terminal echoes the typed line and shows each line feed as CR LF.
TEST(Skavel, PromptShowsBeforeInputIsTypedAtATerminal)
{
    for (const bool output_to_pipe : {false, true}) {
        test_process::terminal_options how;
        how.output_to_pipe = output_to_pipe;
        how.awaited = prompt;
        how.keys = "abc\n";
        const auto got = test_process::run_at_terminal({SKAVEL_PATH}, how);
        EXPECT_TRUE(got.awaited_came) << "output to a pipe: " << output_to_pipe;
        if (output_to_pipe) {
            EXPECT_EQ(got.pipe, skavel_output("abc"));
            EXPECT_EQ(got.terminal, "abc\r\n");
        } else {
            EXPECT_EQ(got.terminal, prompt + "abc\r\n\r\n352441c2\t\"abc\"\r\n\r\n");
        }
        EXPECT_EQ(got.exit_status, 0);
    }
}

} // namespace
