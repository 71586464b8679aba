#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <random>
#include <string>
#include <thread>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "crc32.h"
#include "fixture_dir.h"
#include "pages.h"
#include "input_file.h"
#include "random_bytes.h"
#include "reference.h"
#include "tarvo.h"

namespace {

std::uint32_t reference_crc(const std::string &data)
{
    return reference::crc32(reinterpret_cast<const unsigned char *>(data.data()), data.size());
}

bool descriptor_is_open(int fd)
{
#ifdef _WIN32
    return _get_osfhandle(fd) != -1;
#else
    return fcntl(fd, F_GETFD) != -1;
#endif
}

// The test opens only a few descriptors, all below this bound.
int open_descriptor_count()
{
    int count = 0;
    for (int fd = 0; fd < 1024; ++fd)
        count += descriptor_is_open(fd) ? 1 : 0;
    return count;
}

// The narrow name of a path, as getFileCRC takes it: UTF-8.
std::string utf8(const std::filesystem::path &path)
{
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

TEST(Class, ConstructorsStartClean)
{
    const TARVO plain;
    EXPECT_EQ(plain.crc, 0u);
    EXPECT_EQ(plain.bufSize, 4096);
    const TARVO with_argument(12345L);
    EXPECT_EQ(with_argument.crc, 0u);
    EXPECT_EQ(with_argument.bufSize, 4096);
}

TEST(Class, StringsAndBlocks)
{
    TARVO crc;
    EXPECT_EQ(crc.getStringCRC("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc.crc, 0xCBF43926u);
    EXPECT_EQ(crc.getStringCRC("abc", 3), 0x352441C2u);
    EXPECT_EQ(crc.crc, 0x352441C2u);
    // Zero bytes count like any other, and nothing past the number is read.
    EXPECT_EQ(crc.getStringCRC("a\0b", 3), reference_crc(std::string("a\0b", 3)));
    EXPECT_EQ(crc.getStringCRC("abcdef", 1), 0xE8B7BE43u);
    for (int number : {0, -1, INT_MIN}) {
        EXPECT_EQ(crc.getStringCRC("abc", number), 0u) << number;
        EXPECT_EQ(crc.crc, 0u);
    }

    const char *check = "123456789";
    for (auto [size, count] : {std::pair{3, 3}, {1, 9}, {9, 1}}) {
        EXPECT_EQ(crc.getBlockCRC(check, size, count), 0xCBF43926u) << size << "x" << count;
        EXPECT_EQ(crc.crc, 0xCBF43926u);
    }
    for (auto [size, count] : {std::pair{0, 9}, {9, 0}, {-1, 9}, {9, -1}, {INT_MIN, 1}})
        EXPECT_EQ(crc.getBlockCRC(check, size, count), 0u) << size << "x" << count;
}

TEST(Class, UpdateChainsAndLeavesTheObjectAlone)
{
    TARVO crc;
    crc.getStringCRC("abc", 3);
    const std::uint32_t first = TARVO::updateCRC("1234", 4, 0);
    EXPECT_EQ(first, 0x9BE3E0A3u);
    EXPECT_EQ(crc.updateCRC("56789", 5, first), 0xCBF43926u);
    for (std::uint32_t value : {0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        EXPECT_EQ(crc.updateCRC("abc", 0, value), value);
        EXPECT_EQ(crc.updateCRC(nullptr, -5, value), value);
    }
    EXPECT_EQ(crc.crc, 0x352441C2u);

    // Random data from random start values continue as the plain form does.
    std::mt19937 random(21);
    for (std::size_t length : {1ul, 7ul, 64ul, 1000ul, 65536ul + 3}) {
        const std::string data = random_text(random, length);
        const auto start = static_cast<std::uint32_t>(random());
        EXPECT_EQ(TARVO::updateCRC(data.data(), static_cast<int>(length), start),
                  reference::crc32(reinterpret_cast<const unsigned char *>(data.data()), length, start))
            << length;
    }
}

class ClassFiles : public testing::Test {
protected:
    fixture_dir dir;
};

TEST_F(ClassFiles, FilesEqualTheirBytesInMemory)
{
    TARVO crc;
    std::mt19937 random(4096);
    // Around the object's buffer of 4096 bytes, which takes the first piece
    // of a file, around the end of the first larger piece after it, and a
    // few MiB.
    constexpr std::size_t second_piece_end = 4096 + file_piece_bytes;
    const std::size_t sizes[] = {0, 1, 4095, 4096, 4097, 8192, second_piece_end - 1, second_piece_end, second_piece_end + 1,
                                 3 << 20};
    for (std::size_t size : sizes) {
        const std::string data = random_text(random, size);
        const auto path = dir.write("file", data);
        const std::uint32_t expected = reference_crc(data);
        EXPECT_EQ(crc.getFileCRC(utf8(path).c_str(), true), expected) << size;
        EXPECT_EQ(crc.crc, expected);
        EXPECT_EQ(crc.getStringCRC(data.data(), static_cast<int>(size)), expected);
    }
}

// Names in Cyrillic, in Japanese and with an emoji: UTF-8 paths on every
// system but Windows, where narrow paths are UTF-8 only in a program whose
// code page is (this test's is not, but for a manifest); there the UTF-16
// form takes any name.
TEST_F(ClassFiles, PathsAreUtf8)
{
    TARVO crc;
    for (const char8_t *name : {u8"Привет.txt", u8"日本.txt", u8"😀 emoji.txt"}) {
        const std::filesystem::path path = dir.path() / name;
        const std::string data = utf8(path.filename()); // each file's own bytes
        std::ofstream(path, std::ios::binary) << data;
#ifdef _WIN32
        EXPECT_EQ(crc.getFileCRC(path.c_str(), true), reference_crc(data)) << data;
        if (GetACP() != CP_UTF8)
            continue;
#endif
        EXPECT_EQ(crc.getFileCRC(utf8(path).c_str(), true), reference_crc(data)) << data;
    }
}

#ifdef _WIN32
// A narrow path is in the program's code page, as fopen takes it, even
// where its bytes are valid UTF-8 too: C3 A9 is "Ã©" in code page 1252 and
// "é" in UTF-8, and with both files there the path opens fopen's.
TEST_F(ClassFiles, NarrowPathsAreInTheCodePage)
{
    const std::pair<const wchar_t *, std::string> files[] = {{L"\u00C3\u00A9.txt", "code page 1252"},
                                                             {L"\u00E9.txt", "UTF-8"}};
    for (const auto &[name, data] : files)
        std::ofstream(dir.path() / name, std::ios::binary) << data;
    const std::string narrow = utf8(dir.path()) + "\\\xC3\xA9.txt";
    FILE *stream = fopen(narrow.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    TARVO crc;
    const std::uint32_t what_fopen_reads = crc.getFileCRC(stream, true);
    EXPECT_EQ(crc.getFileCRC(narrow.c_str(), true), what_fopen_reads);
    if (GetACP() == 1252) {
        EXPECT_EQ(what_fopen_reads, reference_crc("code page 1252"));
    }
}
#endif

TEST_F(ClassFiles, PathThatCannotBeOpenedOrReadGivesZero)
{
    TARVO crc;
    crc.getStringCRC("abc", 3);
    EXPECT_EQ(crc.getFileCRC(utf8(dir.path() / "missing").c_str(), true), 0u);
    EXPECT_EQ(crc.crc, 0u);
    // A directory opens (on Windows it does not), but its reads fail: that
    // is no empty file's 0 by accident, it is the failure sign.
    crc.getStringCRC("abc", 3);
    EXPECT_EQ(crc.getFileCRC(utf8(dir.path()).c_str(), true), 0u);
    EXPECT_EQ(crc.crc, 0u);
}

TEST_F(ClassFiles, PathOverloadAlwaysClosesItsFile)
{
    const auto path = dir.write("file", "abc");
    TARVO crc;
    const int before = open_descriptor_count();
    for (bool close : {true, false, false})
        EXPECT_EQ(crc.getFileCRC(utf8(path).c_str(), close), 0x352441C2u);
    EXPECT_EQ(open_descriptor_count(), before);
}

TEST_F(ClassFiles, StreamsAreReadFromWhereTheyStand)
{
    const auto path = dir.write("check", "123456789");
    TARVO crc;

    FILE *stream = fopen(utf8(path).c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    char first[4];
    EXPECT_EQ(fread(first, 1, 4, stream), 4u);
    EXPECT_EQ(crc.getFileCRC(stream), reference_crc("56789"));
    EXPECT_TRUE(feof(stream));
    EXPECT_EQ(crc.getFileCRC(stream), 0u); // at its end, still open
    EXPECT_EQ(crc.getFileCRC(stream, false), 0u);
    const int fd = fileno(stream);
    EXPECT_TRUE(descriptor_is_open(fd));
    fclose(stream);

    stream = fopen(utf8(path).c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    const int closed_fd = fileno(stream);
    EXPECT_EQ(crc.getFileCRC(stream, true), 0xCBF43926u);
    EXPECT_FALSE(descriptor_is_open(closed_fd));

    // A new object gives the same value for a string after a file.
    EXPECT_EQ(crc.getStringCRC("abc", 3), TARVO().getStringCRC("abc", 3));
}

// A library call runs on its caller's thread, whose stack may be 64 KiB or
// less. getFileCRC(path) runs here on a thread whose stack is painted with a
// pattern; the deepest byte changed below the thread function's frame shows
// how much stack the call took: about 3 KiB on x86-64, and the bound leaves
// room for the larger frames of other processors. AddressSanitizer guards
// every array of a frame with zones of its own, and there the same calls
// take several times the stack (about 19 KiB).
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t stack_bound = std::size_t{32} << 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t stack_bound = std::size_t{32} << 10;
#else
constexpr std::size_t stack_bound = std::size_t{16} << 10;
#endif
#else
constexpr std::size_t stack_bound = std::size_t{16} << 10;
#endif

TEST_F(ClassFiles, PathOverloadNeedsLittleStack)
{
#ifdef _WIN32
    GTEST_SKIP() << "a Windows thread cannot be given a stack of its caller's";
#endif
    std::mt19937 random(64);
    const std::string data = random_text(random, 1 << 20);
    const auto path = dir.write("file", data);

    constexpr std::size_t stack_size = std::size_t{256} << 10;
    constexpr unsigned char paint = 0xA5;
    void *stack = pages::map(stack_size, true);
    ASSERT_NE(stack, nullptr);
    std::memset(stack, paint, stack_size);

    struct job {
        std::string path;
        TARVO crc; // not on the measured stack
        std::uint32_t result = 0;
        const unsigned char *frame = nullptr;
    } work{utf8(path), {}};
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstack(&attributes, stack, stack_size), 0);
    pthread_t thread;
    const auto body = [](void *argument) -> void * {
        auto &w = *static_cast<job *>(argument);
        w.frame = static_cast<const unsigned char *>(__builtin_frame_address(0));
        w.result = w.crc.getFileCRC(w.path.c_str(), true);
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, body, &work), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attributes);

    EXPECT_EQ(work.result, reference_crc(data));
    const auto *bottom = static_cast<const unsigned char *>(stack);
    const unsigned char *deepest = bottom;
    while (deepest < work.frame && *deepest == paint)
        ++deepest;
    const auto used = static_cast<std::size_t>(work.frame - deepest);
    EXPECT_LE(used, stack_bound) << "getFileCRC(path) used " << used << " bytes of stack";
    pages::unmap(stack, stack_size);
}

// A pipe delivers its bytes in short pieces; short reads are not the end.
// Read as a stream, and opened anew by its path, which crosses the object's
// buffer and the larger pieces after it.
TEST(ClassStreams, PipeInShortPiecesEqualsTheWhole)
{
    std::mt19937 random(3);
    const std::string data = random_text(random, 2 * file_piece_bytes + 100000);
    for (const bool by_path : {false, true}) {
#ifdef _WIN32
        // A pipe's end has no path on Windows.
        if (by_path)
            continue;
#endif
        int ends[2];
#ifdef _WIN32
        ASSERT_EQ(_pipe(ends, 65536, _O_BINARY), 0);
#else
        ASSERT_EQ(pipe(ends), 0);
#endif
        std::thread writer([&] {
            for (std::size_t at = 0; at < data.size();) {
                const std::size_t piece = std::min<std::size_t>(data.size() - at, 1 + at % 997);
                const auto wrote = write(ends[1], data.data() + at, static_cast<unsigned>(piece));
                if (wrote <= 0)
                    break;
                at += static_cast<std::size_t>(wrote);
            }
            close(ends[1]);
        });
        TARVO crc;
        if (by_path) {
            const std::string path = "/dev/fd/" + std::to_string(ends[0]);
            EXPECT_EQ(crc.getFileCRC(path.c_str(), true), reference_crc(data));
            close(ends[0]);
        } else {
            FILE *stream = fdopen(ends[0], "rb");
            ASSERT_NE(stream, nullptr);
            EXPECT_EQ(crc.getFileCRC(stream, true), reference_crc(data));
        }
        writer.join();
    }
}

#ifndef _WIN32
// A signal whose handler does not ask for calls to be restarted interrupts
// a read that waits (EINTR): here a timer every 100 us while another
// process feeds a pipe slowly. The reads go on, by either form, and give
// the whole stream's CRC.
TEST(ClassStreams, InterruptedReadsGoOn)
{
    struct sigaction storm {}, before{};
    storm.sa_handler = [](int) {};
    sigemptyset(&storm.sa_mask);
    storm.sa_flags = 0; // no SA_RESTART
    ASSERT_EQ(sigaction(SIGALRM, &storm, &before), 0);
    std::mt19937 random(5);
    const std::string data = random_text(random, 200000);
    for (const bool by_path : {false, true}) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // The timer is the parent's alone; a reader that stops early
            // ends this process by SIGPIPE.
            close(ends[0]);
            for (std::size_t at = 0; at < data.size(); at += 1000) {
                if (write(ends[1], data.data() + at, std::min<std::size_t>(1000, data.size() - at)) <= 0)
                    break;
                usleep(200);
            }
            _exit(0);
        }
        close(ends[1]);
        const itimerval every{{0, 100}, {0, 100}}, off{};
        setitimer(ITIMER_REAL, &every, nullptr);
        TARVO crc;
        std::uint32_t value;
        if (by_path) {
            value = crc.getFileCRC(("/dev/fd/" + std::to_string(ends[0])).c_str(), true);
            close(ends[0]);
        } else {
            value = crc.getFileCRC(fdopen(ends[0], "rb"), true);
        }
        setitimer(ITIMER_REAL, &off, nullptr);
        while (waitpid(writer, nullptr, 0) < 0 && errno == EINTR) {
        }
        EXPECT_EQ(value, reference_crc(data)) << (by_path ? "by path" : "as a stream");
    }
    sigaction(SIGALRM, &before, nullptr);
}
#endif

// A stream of 10000 bytes whose reads then end, or fail. The checksum of
// the bytes before a failure is not the stream's, so a read error during the
// call gives the failure sign 0. An error flag set before the call, here by
// a write to the read-only stream, says nothing about the reads: the bytes
// still count.
TEST(ClassStreams, OnlyAReadErrorDuringTheCallGivesZero)
{
#ifndef __GLIBC__
    GTEST_SKIP() << "a stream of its own reading functions needs glibc's fopencookie";
#else
    struct source {
        std::size_t left;
        bool fails_at_end;
    };
    cookie_io_functions_t functions{};
    functions.read = [](void *cookie, char *out, std::size_t size) -> ssize_t {
        auto &state = *static_cast<source *>(cookie);
        if (state.left == 0) {
            if (!state.fails_at_end)
                return 0;
            errno = EIO;
            return -1;
        }
        const std::size_t n = std::min(size, state.left);
        std::memset(out, 'x', n);
        state.left -= n;
        return static_cast<ssize_t>(n);
    };
    const std::uint32_t whole = reference_crc(std::string(10000, 'x'));
    for (const bool flagged_before : {false, true}) {
        for (const bool fails : {false, true}) {
            source bytes{10000, fails};
            FILE *stream = fopencookie(&bytes, "rb", functions);
            ASSERT_NE(stream, nullptr);
            if (flagged_before) {
                EXPECT_EQ(fputc('y', stream), EOF);
                EXPECT_TRUE(ferror(stream));
            }
            TARVO crc;
            const std::uint32_t expected = fails ? 0 : whole;
            EXPECT_EQ(crc.getFileCRC(stream, true), expected) << "flagged before " << flagged_before << ", fails " << fails;
            EXPECT_EQ(crc.crc, expected);
        }
    }
#endif
}

// The same with a file: a failed fputc, then every byte reads fine.
TEST_F(ClassFiles, ErrorFlagFromBeforeTheCallDoesNotZeroTheResult)
{
    std::mt19937 random(7);
    const std::string data = random_text(random, 10000);
    const auto path = dir.write("file", data);
    FILE *stream = fopen(utf8(path).c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    // The write to a read-only stream is the point: it sets the error flag.
    // cppcheck-suppress writeReadOnlyFile
    EXPECT_EQ(fputc('y', stream), EOF);
    EXPECT_TRUE(ferror(stream));
    TARVO crc;
    EXPECT_EQ(crc.getFileCRC(stream, true), reference_crc(data));
}

// More than INT_MAX bytes: the product size * count is not cut to an int.
// Untouched anonymous pages read as zeros and cost no memory.
TEST(ClassLarge, BlockLargerThanIntMax)
{
    const int size = 65536, count = 32769; // 2 GiB + 64 KiB
    const std::size_t bytes = std::size_t{65536} * 32769;
    void *block = pages::map(bytes, false);
    ASSERT_NE(block, nullptr);
    const auto *at = static_cast<const unsigned char *>(block);
    std::uint32_t expected = 0;
    for (std::size_t done = 0; done < bytes; done += 1u << 30) {
        const std::size_t piece = std::min<std::size_t>(bytes - done, 1u << 30);
        expected = update_crc32(at + done, static_cast<std::int32_t>(piece), expected);
    }
    TARVO crc;
    EXPECT_EQ(crc.getBlockCRC(block, size, count), expected);
    pages::unmap(block, bytes);
}

} // namespace
