// The programs under faults: paths that cannot be opened for each reason,
// reads that fail at the first read or partway through a file, standard
// output that cannot be written, a file past 4 GiB and ten thousand paths
// on one command line. Each program runs as a process; its streams and exit
// status are compared byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "eio_fs.h"
#include "fixture_dir.h"
#include "folding.h"
#include "process.h"
#include "program_texts.h"
#include "random_bytes.h"
#include "reference.h"

using namespace tarvo::engines;

namespace {

namespace fs = std::filesystem;
using test_process::output_target;

using program_texts::crc32_of;
using program_texts::lunek_banner;
using program_texts::lunek_line;
using program_texts::lunek_total;
using program_texts::open_error;
using program_texts::read_error;
using program_texts::skavel_prompt;
using program_texts::tarvo_banner;
using program_texts::tarvo_line;
using program_texts::write_failure;

// Each algorithm of tarvo with its option, display name and an independent
// plain form of the finished value.
struct algorithm {
    std::string option, name;
    std::uint32_t (*of)(const std::string &);
};

const algorithm algorithms[] = {
    {"-2", "CRC32", crc32_of},
    {"-a", "ADLER32",
     [](const std::string &s) {
         return reference::adler32(reinterpret_cast<const unsigned char *>(s.data()), s.size());
     }},
    {"-t", "CRC16-CCITT",
     [](const std::string &s) {
         return reference::crc16_direct(reinterpret_cast<const unsigned char *>(s.data()), s.size());
     }},
};

class Faults : public testing::Test {
protected:
    void SetUp() override { dir.write("a.txt", "abc"); }

    test_process::result run(const std::string &program, std::vector<std::string> args,
                             test_process::options how = {}) const
    {
        args.insert(args.begin(), program);
        how.working_directory = dir.path().string();
        return test_process::run(args, how);
    }

    test_process::result tarvo(std::vector<std::string> args, test_process::options how = {}) const
    {
        return run(TARVO_PATH, std::move(args), std::move(how));
    }

    test_process::result lunek(std::vector<std::string> args, test_process::options how = {}) const
    {
        return run(LUNEK_PATH, std::move(args), std::move(how));
    }

    fixture_dir dir;
};

// Paths that cannot be opened, one for each reason, between readable files:
// each gets its message in order and no result line, and the loop goes on.
TEST_F(Faults, PathsThatCannotBeOpened)
{
    const fs::path root = dir.path();
    fs::create_symlink("loop", root / "loop");
    dir.write("locked", "secret");
    fs::permissions(root / "locked", fs::perms::none);
    std::vector<std::string> unopenable = {
        "missing",             // ENOENT
        "",                    // ENOENT for the empty path
        "a.txt/inside",        // ENOTDIR
        std::string(300, 'n'), // ENAMETOOLONG: one component past NAME_MAX
        "loop",                // ELOOP: a symbolic link to itself
    };
    test_process::options how;
    // Root reads a mode-000 file through its override; without it, the mode
    // applies as for any user.
    if (test_process::can_drop_file_override()) {
        unopenable.push_back("locked"); // EACCES
        how.without_file_override = true;
    } else {
        ADD_FAILURE() << "cannot run a child without root's file permission override";
    }

    std::vector<std::string> paths = {"a.txt"};
    paths.insert(paths.end(), unopenable.begin(), unopenable.end());
    paths.push_back("a.txt");
    std::string errors, lunek_lines = lunek_line(0x352441c2, "a.txt");
    for (const auto &path : unopenable) {
        errors += open_error(path);
        lunek_lines += lunek_line(0, path);
    }
    lunek_lines += lunek_line(0x352441c2, "a.txt");

    for (const auto &a : algorithms) {
        std::vector<std::string> args = {a.option};
        args.insert(args.end(), paths.begin(), paths.end());
        const auto got = tarvo(args, how);
        const std::string line = tarvo_line(a.of("abc"), a.name, "a.txt");
        EXPECT_EQ(got.standard_output, line + line + "\n") << a.option;
        EXPECT_EQ(got.standard_error, tarvo_banner + errors) << a.option;
        EXPECT_EQ(got.exit_status, 0) << a.option;
    }
    // lunek gives every path its line, 00000000 where it cannot read, and
    // no message.
    const auto got = lunek(paths, how);
    EXPECT_EQ(got.standard_output, lunek_lines);
    EXPECT_EQ(got.standard_error, lunek_banner + lunek_total(paths.size()));
    EXPECT_EQ(got.exit_status, 0);
}

// Files that open but whose first read fails: a directory (EISDIR) and
// /proc/self/mem (EIO at address 0). A read error is not an empty file.
TEST_F(Faults, ReadsThatFailAtTheFirstRead)
{
    fs::create_directory(dir.path() / "folder");
    for (const auto &a : algorithms) {
        const auto got = tarvo({a.option, "folder", "a.txt", "/proc/self/mem", "a.txt"});
        const std::string line = tarvo_line(a.of("abc"), a.name, "a.txt");
        EXPECT_EQ(got.standard_output, line + line + "\n") << a.option;
        EXPECT_EQ(got.standard_error, tarvo_banner + read_error("folder") + read_error("/proc/self/mem")) << a.option;
        EXPECT_EQ(got.exit_status, 0) << a.option;
    }
    const auto got = lunek({"folder", "a.txt", "/proc/self/mem", "a.txt"});
    EXPECT_EQ(got.standard_output, lunek_line(0, "folder") + lunek_line(0x352441c2, "a.txt") +
                                       lunek_line(0, "/proc/self/mem") + lunek_line(0x352441c2, "a.txt"));
    EXPECT_EQ(got.standard_error, lunek_banner + lunek_total(4));
    EXPECT_EQ(got.exit_status, 0);
}

// A mounted eio_fs, which serves a file whose reads fail after 64 KiB. The
// reason it cannot be mounted, if any, is in `unavailable`.
class eio_mount {
public:
    explicit eio_mount(const fs::path &where) : point_(where)
    {
#ifndef EIO_FS_PATH
        unavailable = "the tests were built without libfuse3";
#else
        if (access("/dev/fuse", R_OK | W_OK) != 0) {
            unavailable = std::string("/dev/fuse cannot be used: ") + std::strerror(errno);
            return;
        }
        fs::create_directory(point_);
        int ready[2], messages[2];
        if (pipe(ready) != 0 || pipe(messages) != 0)
            throw std::runtime_error("pipe");
        helper_ = fork();
        if (helper_ == 0) {
            close(ready[0]);
            close(messages[0]);
            dup2(messages[1], 2);
            const std::string fd = std::to_string(ready[1]);
            execl(EIO_FS_PATH, EIO_FS_PATH, fd.c_str(), point_.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        close(messages[1]);
        // The helper writes one byte once mounted, or exits without it.
        char byte = 0;
        const bool mounted = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        if (!mounted) {
            char text[4096];
            const ssize_t length = read(messages[0], text, sizeof text);
            unavailable = "eio_fs could not mount: " + std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
            waitpid(helper_, nullptr, 0);
            helper_ = -1;
        }
        close(messages[0]);
#endif
    }

    ~eio_mount()
    {
        if (helper_ <= 0)
            return;
        // SIGTERM makes the helper unmount and exit; a lazy unmount covers a
        // helper that could not.
        kill(helper_, SIGTERM);
        waitpid(helper_, nullptr, 0);
        umount2(point_.c_str(), MNT_DETACH);
    }

    eio_mount(const eio_mount &) = delete;
    eio_mount &operator=(const eio_mount &) = delete;

    std::string unavailable;

private:
    fs::path point_;
    pid_t helper_ = -1;
};

// A read error partway through a file, after 64 KiB have been read: no
// checksum of the bytes before it is printed, and skavel, whose line runs
// into the fault, prints no result.
TEST_F(Faults, ReadFailingPartwayThroughAFile)
{
    const eio_mount mount(dir.path() / "eio");
    if (!mount.unavailable.empty())
        GTEST_SKIP() << mount.unavailable;
    const std::string broken = std::string("eio") + eio_fs::file_path;
    for (const auto &a : algorithms) {
        const auto got = tarvo({a.option, "a.txt", broken, "a.txt"});
        const std::string line = tarvo_line(a.of("abc"), a.name, "a.txt");
        EXPECT_EQ(got.standard_output, line + line + "\n") << a.option;
        EXPECT_EQ(got.standard_error, tarvo_banner + read_error(broken)) << a.option;
        EXPECT_EQ(got.exit_status, 0) << a.option;
    }

    const auto listed = lunek({"a.txt", broken, "a.txt"});
    EXPECT_EQ(listed.standard_output,
              lunek_line(0x352441c2, "a.txt") + lunek_line(0, broken) + lunek_line(0x352441c2, "a.txt"));
    EXPECT_EQ(listed.standard_error, lunek_banner + lunek_total(3));
    EXPECT_EQ(listed.exit_status, 0);

    test_process::options from_broken;
    from_broken.standard_input_path = (dir.path() / broken).string();
    const auto line = run(SKAVEL_PATH, {}, from_broken);
    EXPECT_EQ(line.standard_output, skavel_prompt);
    EXPECT_EQ(line.standard_error, "skavel: cannot read standard input: " + std::string(std::strerror(EIO)) + "\n");
    EXPECT_EQ(line.exit_status, 1);
}

// A pipe whose reader has gone: the program ends by SIGPIPE, as command-line
// tools do, or reports the failure with status 1; never success.
TEST_F(Faults, StandardOutputToAPipeWithoutReader)
{
    struct run_case {
        std::string program;
        std::vector<std::string> args;
        std::string input;
    };
    const run_case cases[] = {
        {TARVO_PATH, {"a.txt"}, ""},
        {TARVO_PATH, {"-h"}, ""},
        {TARVO_PATH, {"-t"}, ""},
        {LUNEK_PATH, {"a.txt", "missing"}, ""},
        {SKAVEL_PATH, {}, "abc\n"},
        {SKAVEL_PATH, {}, ""},
    };
    for (const auto &c : cases) {
        test_process::options how;
        how.standard_output = output_target::broken_pipe;
        how.standard_input = c.input;
        const auto got = run(c.program, c.args, how);
        const std::string shown = fs::path(c.program).filename().string() + (c.args.empty() ? "" : " " + c.args[0]);
        if (got.signal != 0) {
            EXPECT_EQ(got.signal, SIGPIPE) << shown;
        } else {
            EXPECT_EQ(got.exit_status, 1) << shown;
            EXPECT_TRUE(got.standard_error.ends_with(
                write_failure(fs::path(c.program).filename().string(), std::strerror(EPIPE))))
                << shown << ": " << got.standard_error;
        }
    }
}

// Standard output that cannot be written, the failure coming partway while
// a program writes more than stdio's buffer holds, or only when it flushes
// the few bytes of its output at its end: the message gives the reason of
// the first failed write, lunek's count is still the number of paths, and
// the status is 1, whatever the run would have returned otherwise.
TEST_F(Faults, FirstWriteFailureIsReportedWithItsReason)
{
    struct target_case {
        output_target target;
        bool ignore_sigpipe;
        int error;
    };
    const target_case targets[] = {
        {output_target::dev_full, false, ENOSPC},
        {output_target::closed, false, EBADF},
        {output_target::broken_pipe, true, EPIPE},
    };
    struct run_case {
        std::string program;
        std::vector<std::string> args;
        std::string input;
        std::string standard_error; // before the message
    };
    const std::vector<std::string> paths(1000, "a.txt");
    std::vector<std::string> tarvo_args = {"-2"};
    tarvo_args.insert(tarvo_args.end(), paths.begin(), paths.end());
    const run_case runs[] = {
        // Failing while they write.
        {TARVO_PATH, tarvo_args, "", tarvo_banner},
        {LUNEK_PATH, paths, "", lunek_banner + lunek_total(paths.size())},
        {SKAVEL_PATH, {}, std::string(100000, 'q') + "\n", ""},
        // Failing at the end: tarvo's result lines, its usage (statuses 10
        // and 16 otherwise), too few parameters (9), an invalid option (255)
        // and an unimplemented one (8); lunek's lines and skavel's result.
        {TARVO_PATH, {"a.txt"}, "", tarvo_banner},
        {TARVO_PATH, {}, "", tarvo_banner},
        {TARVO_PATH, {"-h"}, "", tarvo_banner},
        {TARVO_PATH, {"-a"}, "", tarvo_banner},
        {TARVO_PATH, {"-x"}, "", tarvo_banner},
        {TARVO_PATH, {"-c"}, "", tarvo_banner},
        {LUNEK_PATH, {"a.txt", "missing"}, "", lunek_banner + lunek_total(2)},
        {SKAVEL_PATH, {}, "abc\n", ""},
    };
    for (const auto &t : targets) {
        const std::string reason = std::strerror(t.error);
        test_process::options how;
        how.standard_output = t.target;
        how.ignore_sigpipe = t.ignore_sigpipe;
        for (const auto &r : runs) {
            how.standard_input = r.input;
            const auto got = run(r.program, r.args, how);
            const std::string program = fs::path(r.program).filename().string();
            const std::string first = r.args.empty() ? "(none)" : r.args[0];
            EXPECT_EQ(got.standard_error, r.standard_error + write_failure(program, reason))
                << program << " " << first << ", " << reason;
            EXPECT_EQ(got.exit_status, 1) << program << " " << first << ", " << reason;
        }
        // tarvo's notice goes to standard error alone: nothing failed there.
        how.standard_input.clear();
        EXPECT_EQ(tarvo({"-l"}, how).exit_status, 17) << reason;
    }
}

// Both streams into one pipe, as with 2>&1: each message stands between the
// result lines written before and after it.
TEST_F(Faults, MergedStreamsKeepTheOrderOfEvents)
{
    fs::create_directory(dir.path() / "folder");
    test_process::options merged;
    merged.merge_standard_error = true;

    const auto checked = tarvo({"a.txt", "missing", "a.txt", "folder", "a.txt"}, merged);
    const std::string line = tarvo_line(0x352441c2, "CRC32", "a.txt");
    EXPECT_EQ(checked.standard_output,
              tarvo_banner + line + open_error("missing") + line + read_error("folder") + line + "\n");
    EXPECT_EQ(checked.exit_status, 0);

    const auto listed = lunek({"a.txt", "missing"}, merged);
    EXPECT_EQ(listed.standard_output,
              lunek_banner + lunek_line(0x352441c2, "a.txt") + lunek_line(0, "missing") + lunek_total(2));
    EXPECT_EQ(listed.exit_status, 0);

    // Reading a directory fails with EISDIR, after the prompt, whose line
    // the message does not run on from.
    merged.standard_input_path = dir.path().string();
    const auto line_read = run(SKAVEL_PATH, {}, merged);
    EXPECT_EQ(line_read.standard_output,
              skavel_prompt + "\nskavel: cannot read standard input: " + std::strerror(EISDIR) + "\n");
    EXPECT_EQ(line_read.exit_status, 1);
}

// Ten thousand paths on one command line, some missing: every line comes
// out, in order, and memory does not grow with the number of paths.
TEST_F(Faults, TenThousandPaths)
{
    constexpr int count = 10000;
    fs::create_directory(dir.path() / "f");
    std::vector<std::string> paths;
    std::string tarvo_lines, lunek_lines, errors;
    std::size_t argument_bytes = 0;
    for (int i = 0; i < count; ++i) {
        const std::string path = "f/" + std::to_string(i);
        paths.push_back(path);
        argument_bytes += path.size() + 1 + sizeof(char *);
        if (i % 1000 == 999) {
            errors += open_error(path);
            lunek_lines += lunek_line(0, path);
            continue;
        }
        const std::string content = "file " + std::to_string(i);
        dir.write(path, content);
        tarvo_lines += tarvo_line(crc32_of(content), "CRC32", path);
        lunek_lines += lunek_line(crc32_of(content), path);
    }
    std::vector<std::string> tarvo_args = {"-2"};
    tarvo_args.insert(tarvo_args.end(), paths.begin(), paths.end());
    const auto tarvo_many = tarvo(tarvo_args);
    EXPECT_EQ(tarvo_many.standard_output, tarvo_lines + "\n");
    EXPECT_EQ(tarvo_many.standard_error, tarvo_banner + errors);
    EXPECT_EQ(tarvo_many.exit_status, 0);
    const auto lunek_many = lunek(paths);
    EXPECT_EQ(lunek_many.standard_output, lunek_lines);
    EXPECT_EQ(lunek_many.standard_error, lunek_banner + lunek_total(count));
    EXPECT_EQ(lunek_many.exit_status, 0);

    // Both runs of a program start from the same test process, so the part
    // of the peak that is the test process's own copy before exec is the
    // same in both. What may differ is the space of the arguments and a
    // little slack: natively 512 KiB, far less than a leak of 100 bytes per
    // file would add. An emulator holds the arguments twice (it copies them
    // into the program's stack) and its cache of translated code grows with
    // the longer run, by up to about 800 KiB: there the slack is 2 MiB, still
    // less than a leak of 256 bytes per file.
    const bool emulated = test_process::emulated();
    const auto argument_kib = static_cast<long>(argument_bytes / 1024);
    const long allowance_kib = emulated ? 2 * argument_kib + 2048 : argument_kib + 512;
    const std::pair<const char *, long> many[] = {{"tarvo", tarvo_many.peak_memory_kib},
                                                  {"lunek", lunek_many.peak_memory_kib}};
    const long single[] = {tarvo({"-2", paths[0]}).peak_memory_kib, lunek({paths[0]}).peak_memory_kib};
    for (int i = 0; i < 2; ++i)
        EXPECT_LE(many[i].second, single[i] + allowance_kib)
            << many[i].first << ": one path " << single[i] << " KiB, " << count << " paths " << many[i].second << " KiB";
}

// The three checksums of head, then `zeros` zero bytes, then tail, computed
// without going through the zeros one by one.
struct expected_values {
    std::uint32_t crc32, adler32, crc16;
};

expected_values with_zeros(const std::string &head, std::uint64_t zeros, const std::string &tail)
{
    const auto *h = reinterpret_cast<const unsigned char *>(head.data());
    const auto *t = reinterpret_cast<const unsigned char *>(tail.data());
    expected_values v{};
    // The registers move over the zeros by a product modulo the polynomial
    // (folding.h): the raw (uninverted) CRC-32 register and the augmented
    // CRC-16 register.
    v.crc32 = reference::crc32(t, tail.size(), ~folding::crc32::shift_zero_bytes(~reference::crc32(h, head.size()), zeros));
    // Zeros leave sum A as it is and add A to sum B once per byte.
    const std::uint32_t adler = reference::adler32(h, head.size());
    const std::uint64_t a = adler & 0xFFFF, b = adler >> 16;
    const auto b_after = static_cast<std::uint32_t>((b + zeros % 65521 * a) % 65521);
    v.adler32 = reference::adler32(t, tail.size(), b_after << 16 | static_cast<std::uint32_t>(a));
    // The finished CRC-16 is the register with two more zero bytes.
    const auto reg = static_cast<folding::crc16_spi_fujitsu::word>(reference::crc16_register(h, head.size()));
    const auto before_tail = folding::crc16_spi_fujitsu::shift_zero_bytes(reg, zeros);
    const auto after_tail = static_cast<folding::crc16_spi_fujitsu::word>(reference::crc16_register(t, tail.size(), before_tail));
    v.crc16 = folding::crc16_spi_fujitsu::shift_zero_bytes(after_tail, 2);
    return v;
}

// The shortcut above agrees with the plain forms where both can be run.
TEST(ZeroRunShortcut, AgreesWithThePlainForms)
{
    std::mt19937 random(4);
    for (std::uint64_t zeros : {0u, 1u, 2u, 1000u, 65521u, 100003u}) {
        const std::string head = random_text(random, 17), tail = random_text(random, 5);
        std::string all = head;
        all.append(zeros, '\0').append(tail);
        const auto *data = reinterpret_cast<const unsigned char *>(all.data());
        const expected_values v = with_zeros(head, zeros, tail);
        EXPECT_EQ(v.crc32, reference::crc32(data, all.size())) << zeros;
        EXPECT_EQ(v.adler32, reference::adler32(data, all.size())) << zeros;
        EXPECT_EQ(v.crc16, reference::crc16_direct(data, all.size())) << zeros;
    }
}

// A sparse file past 4 GiB: random bytes, a hole of more than 2^32 zeros,
// random bytes. Every count and offset must hold 64 bits.
class FaultsLarge : public Faults {};

TEST_F(FaultsLarge, FileLargerThanFourGiB)
{
    std::mt19937 random(1u << 31);
    const std::string head = random_text(random, 1000), tail = random_text(random, 777);
    const std::uint64_t zeros = (std::uint64_t{1} << 32) + 12345;
    const auto path = dir.write("large", head);
    {
        // Writing past the end leaves a hole that reads as zeros.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(head.size() + zeros));
        file.write(tail.data(), static_cast<std::streamsize>(tail.size()));
        ASSERT_TRUE(file.flush()) << "cannot write " << path;
    }
    ASSERT_EQ(fs::file_size(path), head.size() + zeros + tail.size());

    const expected_values v = with_zeros(head, zeros, tail);
    const std::pair<std::string, std::string> cases[] = {
        {"-2", tarvo_line(v.crc32, "CRC32", "large")},
        {"-a", tarvo_line(v.adler32, "ADLER32", "large")},
        {"-t", tarvo_line(v.crc16, "CRC16-CCITT", "large")},
    };
    // Every algorithm reads the file through the same loop, in the same
    // pieces: under an emulator, where the CRC-16 of 4 GiB takes most of a
    // minute, CRC-32 stands for the three.
    const std::size_t algorithms = test_process::emulated() ? 1 : std::size(cases);
    long tarvo_peak = 0;
    for (const auto &[option, line] : std::span(cases).first(algorithms)) {
        const auto got = tarvo({option, "large"});
        EXPECT_EQ(got.standard_output, line + "\n") << option;
        EXPECT_EQ(got.standard_error, tarvo_banner) << option;
        EXPECT_EQ(got.exit_status, 0) << option;
        if (option == "-2")
            tarvo_peak = got.peak_memory_kib;
    }
    // The class reads it in its own pieces and must agree.
    const auto got = lunek({"large"});
    EXPECT_EQ(got.standard_output, lunek_line(v.crc32, "large"));
    EXPECT_EQ(got.exit_status, 0);

    // Memory does not grow with the size of a file: the peak for 4 GiB is
    // that for a few bytes, give or take a little slack.
    dir.write("small", head);
    const std::pair<long, long> peaks[] = {{tarvo({"-2", "small"}).peak_memory_kib, tarvo_peak},
                                           {lunek({"small"}).peak_memory_kib, got.peak_memory_kib}};
    for (const auto &[small, large] : peaks)
        EXPECT_LE(large, small + 512) << "small file " << small << " KiB, large file " << large << " KiB";
}

} // namespace

// skavel's line of more than INT_MAX bytes, or one whose result text is:
// printf counts its output in int and fails past that without setting the
// stream's error, so the line must be written whole by other means. The
// checksum is lunek's of the same bytes in a file.
TEST_F(FaultsLarge, SkavelLinePastIntMax)
{
    if (sizeof(std::size_t) < 8)
        GTEST_SKIP() << "a line of 2 GiB does not fit the memory of a 32-bit process";
    const std::pair<char, std::size_t> lines[] = {
        {'x', std::size_t{1} << 31 | 100}, // the line itself past INT_MAX
        {'y', (std::size_t{1} << 31) - 10}, // the line fits, the whole text does not
    };
    // Written and compared a piece at a time, so that neither the line nor
    // skavel's output is held in the test's memory.
    std::string piece(std::size_t{1} << 20, '\0');
    for (const auto &[byte, length] : lines) {
        piece.assign(piece.size(), byte);
        const auto path = dir.path() / "line";
        {
            std::ofstream file(path, std::ios::binary);
            for (std::size_t whole = length / piece.size(); whole > 0; --whole)
                file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            if (const std::size_t rest = length % piece.size(); rest > 0)
                file.write(piece.data(), static_cast<std::streamsize>(rest));
            ASSERT_TRUE(file.flush()) << "cannot write " << path;
        }
        const auto listed = lunek({"line"});
        ASSERT_EQ(listed.exit_status, 0);
        const std::string crc = listed.standard_output.substr(0, 8);

        test_process::options from_file;
        from_file.standard_input_path = path.string();
        const auto output = dir.path() / "output";
        from_file.standard_output_path = output.string();
        const auto got = run(SKAVEL_PATH, {}, from_file);
        EXPECT_EQ(got.exit_status, 0) << length;
        EXPECT_EQ(got.standard_error, "") << length;
        std::string head = skavel_prompt;
        head.append("\n").append(crc).append("\t\"");
        const std::string tail = "\"\n\n";
        ASSERT_EQ(fs::file_size(output), head.size() + length + tail.size()) << length;

        std::ifstream printed(output, std::ios::binary);
        std::string text(head.size(), '\0');
        printed.read(text.data(), static_cast<std::streamsize>(text.size()));
        EXPECT_EQ(text, head) << length;
        std::size_t same = 0;
        for (std::size_t left = length; left > 0 && printed;) {
            const std::size_t part = std::min(left, piece.size());
            text.resize(part);
            printed.read(text.data(), static_cast<std::streamsize>(part));
            const std::size_t differs = text.find_first_not_of(byte);
            same += differs == std::string::npos ? part : differs;
            if (differs != std::string::npos)
                break;
            left -= part;
        }
        EXPECT_EQ(same, length) << "the line's bytes differ from " << same;
        text.resize(tail.size());
        printed.read(text.data(), static_cast<std::streamsize>(text.size()));
        EXPECT_EQ(text, tail) << length;
        fs::remove(output);
    }
}
