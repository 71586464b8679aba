#pragma once
// A file read with the platform's own calls, straight into the caller's
// buffer, for tarvo and the class. A stdio stream would copy every byte once
// more out of its own buffer, which costs more than a fast checksum, and its
// opening and closing cost as much again as the checksum of a small file.
//
// Everything here has internal linkage: the header goes into the programs
// and into the class's library, whose callers see none of its names.

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// The size of the pieces that tarvo and the class read a file in. Reading
// a file in the page cache costs one system call a piece and one copy of
// every byte: from 64 to 256 KiB the whole read and checksum took 1.03 down
// to 0.99 times as long as reading the same file into 128 KiB; larger
// pieces gain a little more but cost their size again in memory.
constexpr std::size_t file_piece_bytes = std::size_t{256} << 10;

// The kernel copies into a page-aligned buffer fastest: 16 bytes off a
// 64-byte boundary, the same read took 1.4 times as long.
constexpr std::size_t file_buffer_alignment = 4096;

class input_file {
public:
    // Opens `path` for reading, in binary mode. On Windows a narrow path is
    // in the program's code page, as fopen takes it: UTF-8 in programs whose
    // manifest asks for it, as the kit's do.
    explicit input_file(const char *path)
    {
#ifdef _WIN32
        descriptor_ = _open(path, _O_RDONLY | _O_BINARY);
#else
        int flags = O_RDONLY;
#ifdef O_CLOEXEC
        flags |= O_CLOEXEC; // a child that another thread starts inherits nothing
#endif
        do
            descriptor_ = open(path, flags);
        while (descriptor_ < 0 && errno == EINTR);
#endif
    }

#ifdef _WIN32
    // Windows names its files in UTF-16: any name, whatever the code page.
    explicit input_file(const wchar_t *path) : descriptor_(_wopen(path, _O_RDONLY | _O_BINARY)) {}
#endif

    input_file(const input_file &) = delete;
    input_file &operator=(const input_file &) = delete;

    // False when the path could not be opened.
    bool is_open() const { return descriptor_ >= 0; }

    // Closes an open file. There is no destructor that would: its cleanup on
    // the way of an exception would link the programs to the C++ run-time
    // library, which costs each of them more than a MiB of memory.
    void close()
    {
#ifdef _WIN32
        _close(descriptor_);
#else
        ::close(descriptor_);
#endif
        descriptor_ = -1;
    }

    // Reads the next `size` bytes of the file into `buffer`, or as many as
    // are left, and returns their number. Short reads, as from a pipe or a
    // terminal, are continued: fewer than `size` bytes come back only at the
    // end of the file or on a read error, which failed() then tells. Once
    // either is reached the file is not read again.
    std::size_t read(unsigned char *buffer, std::size_t size)
    {
        std::size_t filled = 0;
        while (filled < size && !ended_ && !failed_) {
            const std::size_t want = size - filled;
#ifdef _WIN32
            const int got = _read(descriptor_, buffer + filled, static_cast<unsigned>(want));
#else
            const ssize_t got = ::read(descriptor_, buffer + filled, want);
            if (got < 0 && errno == EINTR)
                continue;
#endif
            if (got > 0)
                filled += static_cast<std::size_t>(got);
            else if (got == 0)
                ended_ = true;
            else
                failed_ = true;
        }
        return filled;
    }

    // True once a read has failed: a read error, which is not the end.
    bool failed() const { return failed_; }

private:
    int descriptor_ = -1;
    bool ended_ = false;
    bool failed_ = false;
};

} // namespace
