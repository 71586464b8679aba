#include "tarvo.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "input_file.h"
#include "tarvo/checksum.h"

namespace {

[[maybe_unused]] const char *const Copyright =
    "TARVO v0.1 - CRC-32 class. Copyright (c) 2026 the tarvo developers, MIT License.";

// The whole file at `path`, read into the object's buffer and beyond.
template <typename Character>
std::uint32_t file_crc(TARVO &object, const Character *path)
{
    object.prepareCRC();
    std::uint32_t &crc = object.crc;
    auto &buffer = object.buffer;
    // The file is the object's own: it is closed before this returns.
    input_file file(path);
    if (!file.is_open())
        return crc;
    // The first piece goes into the object's buffer, and for most files that
    // is all there is. The rest of a longer file is read in larger pieces
    // into a buffer from the heap, not from the stack, since a caller's
    // thread may have little stack; without it, into the object's buffer.
    // The page is found within a plain block rather than asked of an
    // aligned allocation, whose padding would keep the allocator from
    // reusing the block: each call would then map and unmap fresh memory.
    std::size_t count = file.read(buffer, sizeof buffer);
    crc = TARVO::updateCRC(reinterpret_cast<const char *>(buffer), static_cast<int>(count), crc);
    if (count == sizeof buffer) {
        std::size_t space = file_piece_bytes + file_buffer_alignment;
        void *block = std::malloc(space);
        void *piece = block;
        const bool large = block && std::align(file_buffer_alignment, file_piece_bytes, piece, space);
        unsigned char *into = large ? static_cast<unsigned char *>(piece) : buffer;
        const std::size_t size = large ? file_piece_bytes : sizeof buffer;
        do {
            count = file.read(into, size);
            crc = TARVO::updateCRC(reinterpret_cast<const char *>(into), static_cast<int>(count), crc);
        } while (count == size);
        std::free(block);
    }
    // A read error gives 0: the bytes before it are not the file's checksum.
    if (file.failed())
        object.prepareCRC();
    file.close();
    return crc;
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
    if (number <= 0)
        return running;
    return tarvo::crc32(bytes, static_cast<std::size_t>(number), running);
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
    bool flagged_before = ferror(stream) != 0;
    for (;;) {
        errno = 0;
        const std::size_t count = fread(buffer, 1, sizeof buffer, stream);
        crc = updateCRC(reinterpret_cast<const char *>(buffer), static_cast<int>(count), crc);
        if (count == sizeof buffer)
            continue;
        // A short count is the end of the stream or a read error, or a
        // signal that interrupted a read that waited (EINTR): nothing was
        // lost there, and the stream reads on once its flag is cleared.
        // The flag from before goes with it.
        if (errno != EINTR || !ferror(stream) || feof(stream))
            break;
        clearerr(stream);
        flagged_before = false;
    }
    // fread delivers a short count only at the end of the stream or on a
    // read error; with the flag already set, only the end tells them apart.
    const bool read_failed = flagged_before ? feof(stream) == 0 : ferror(stream) != 0;
    if (read_failed)
        prepareCRC();
    return crc;
}

std::uint32_t TARVO::getFileCRC(FILE *stream, bool close)
{
    getFileCRC(stream); // starts from 0 and leaves its result in crc
    if (close)
        fclose(stream);
    return crc;
}

std::uint32_t TARVO::getFileCRC(const char *path, bool)
{
    return file_crc(*this, path);
}

#ifdef _WIN32
std::uint32_t TARVO::getFileCRC(const wchar_t *path, bool)
{
    return file_crc(*this, path);
}
#endif
