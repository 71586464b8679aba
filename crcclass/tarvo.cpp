#include "tarvo.h"

#include <climits>

#include "crc32_table.h"

namespace {

constexpr auto crc_table = crc32_definition::make_table();

[[maybe_unused]] const char *const Copyright =
    "TARVO v0.1 - CRC-32 class. Copyright (c) 2026 the tarvo developers, MIT License.";

constexpr std::int32_t buffer_size = 4096;

} // namespace

TARVO::TARVO() : crc(0), bufSize(buffer_size), buffer{} {}

TARVO::TARVO(long) : TARVO() {}

void TARVO::prepareCRC()
{
    crc = 0;
}

std::uint32_t TARVO::updateCRC(const char *bytes, int number, std::uint32_t running)
{
    if (number <= 0)
        return running;
    // Kept inverted between calls, so chained calls undo the final inversion.
    std::uint32_t reg = ~running;
    for (int i = 0; i < number; ++i)
        reg = crc_table[(reg ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (reg >> 8);
    return ~reg;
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
    std::size_t count;
    while ((count = fread(buffer, 1, buffer_size, stream)) > 0)
        crc = updateCRC(reinterpret_cast<const char *>(buffer), static_cast<int>(count), crc);
    if (ferror(stream))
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
    FILE *stream = fopen(path, "rb");
    if (!stream)
        return crc;
    // The stream is the object's own: left open, nobody could close it.
    return getFileCRC(stream, true);
}
