#include "tarvo.h"

#include <climits>
#include <cstdlib>
#include <memory>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include "crc32.h"

namespace {

[[maybe_unused]] const char *const Copyright =
    "TARVO v0.1 - CRC-32 class. Copyright (c) 2026 the tarvo developers, MIT License.";

constexpr std::size_t stdio_buffer_size = std::size_t{256} << 10;
constexpr std::size_t page_size = 4096;

// Opens `path` for binary reading. Windows names its files in UTF-16 and
// reads narrow names in the program's code page, which is not UTF-8 unless
// the program says so: a UTF-8 path is converted and opened as it is.
// Bytes that are not UTF-8 can only be a name in that code page, and are
// opened as one.
FILE *open_for_reading(const char *path)
{
#ifdef _WIN32
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (length > 0) {
        auto *wide = static_cast<wchar_t *>(std::malloc(static_cast<std::size_t>(length) * sizeof(wchar_t)));
        FILE *stream = nullptr;
        if (wide && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide, length) == length)
            stream = _wfopen(wide, L"rb");
        std::free(wide);
        return stream;
    }
#endif
    return fopen(path, "rb");
}

} // namespace

TARVO::TARVO() : crc(0), bufSize(static_cast<std::int32_t>(sizeof buffer)), buffer{} {}

TARVO::TARVO(long) : TARVO() {}

void TARVO::prepareCRC()
{
    crc = 0;
}

std::uint32_t TARVO::updateCRC(const char *bytes, int number, std::uint32_t running)
{
    // The same step as tarvo's CRC-32 engine, the same kernels: one
    // implementation, so both always agree.
    return update_crc32(reinterpret_cast<const unsigned char *>(bytes), number, running);
}

std::uint32_t TARVO::getBlockCRC(const void *block, int size, int count)
{
    prepareCRC();
    // The product of two ints always fits in 64 bits; a block past INT_MAX
    // bytes is folded in pieces that each fit updateCRC's count.
    long long remaining = static_cast<long long>(size) * count;
    const char *at = static_cast<const char *>(block);
    while (remaining > 0) {
        const int piece = remaining > INT_MAX ? INT_MAX : static_cast<int>(remaining);
        crc = updateCRC(at, piece, crc);
        at += piece;
        remaining -= piece;
    }
    return crc;
}

std::uint32_t TARVO::getStringCRC(const char *bytes, int number)
{
    prepareCRC();
    crc = updateCRC(bytes, number, crc);
    return crc;
}

std::uint32_t TARVO::getFileCRC(FILE *stream)
{
    prepareCRC();
    // An error flag set before this call (by a failed write, say) tells
    // nothing about these reads.
    const bool flagged_before = ferror(stream) != 0;
    std::size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, stream)) > 0)
        crc = updateCRC(reinterpret_cast<const char *>(buffer), static_cast<int>(count), crc);
    // fread delivers nothing only at the end of the stream or on a read
    // error; with the flag already set, only the end tells them apart.
    const bool read_failed = flagged_before ? feof(stream) == 0 : ferror(stream) != 0;
    if (read_failed)
        prepareCRC();
    return crc;
}

std::uint32_t TARVO::getFileCRC(FILE *stream, bool close)
{
    prepareCRC();
    crc = getFileCRC(stream);
    if (close)
        fclose(stream);
    return crc;
}

std::uint32_t TARVO::getFileCRC(const char *path, bool)
{
    prepareCRC();
    FILE *stream = open_for_reading(path);
    if (!stream)
        return crc;
    // stdio refills this buffer with reads of 256 KiB, far fewer than the
    // pieces of 4096 bytes taken from it, and a page-aligned buffer makes
    // those copies fastest. It comes from the heap, not the stack: a caller's
    // thread may have little stack. Without it stdio uses its own buffer,
    // and only the speed differs. The page is found within a plain block
    // rather than asked of an aligned allocation, whose padding would keep
    // the allocator from reusing the block: each call would then map and
    // unmap fresh memory.
    void *block = std::malloc(stdio_buffer_size + page_size);
    void *page = block;
    std::size_t space = stdio_buffer_size + page_size;
    if (block && std::align(page_size, stdio_buffer_size, page, space))
        setvbuf(stream, static_cast<char *>(page), _IOFBF, stdio_buffer_size);
    // The stream is the object's own: left open, nobody could close it. It
    // is closed before its buffer is freed.
    const std::uint32_t result = getFileCRC(stream, true);
    std::free(block);
    return result;
}
