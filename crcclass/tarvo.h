#pragma once
// TARVO: the CRC-32 (CRC-32/ISO-HDLC: poly 0x04C11DB7, init and xorout
// 0xFFFFFFFF, reflected; check 0xCBF43926 for "123456789") of memory blocks,
// byte strings, open streams and named files.
//
// Each get operation starts from 0, leaves its result in `crc` and returns
// it; nothing carries over from one call to the next. The class writes
// nothing to any output and throws nothing. The read buffer is part of the
// object; only getFileCRC(path) allocates: for a file longer than that
// buffer a 256 KiB buffer to read the rest into, freed before it returns. Every call needs only a few KiB of
// stack, so it runs on small thread stacks. An object serves one
// computation at a time; separate objects share only read-only data.

#include <cstdint>
#include <cstdio>

#include "tarvo/export.h"

class TARVO_EXPORT TARVO {
public:
    // crc 0, bufSize 4096.
    TARVO();
    // The same; the argument is not used.
    TARVO(long unused);

    // Sets crc to 0.
    void prepareCRC();

    // Folds `number` bytes at `bytes` into `running`, the CRC-32 of the bytes
    // before them (0 to start), and returns the CRC-32 of all of them. Chains:
    // pass each result into the next call. A number of zero or less reads
    // nothing and returns `running` unchanged. Reads and writes no field.
    static std::uint32_t updateCRC(const char *bytes, int number, std::uint32_t running);

    // CRC-32 of the size * count bytes at `block`. The product is taken in
    // full (no int overflow); a product of zero or less gives 0.
    std::uint32_t getBlockCRC(const void *block, int size, int count);

    // CRC-32 of exactly `number` bytes at `bytes`, zero bytes included;
    // 0 for a number of zero or less. A count wider than int is cut to int
    // on the way in (-Wconversion warns): tarvo::crc32 of tarvo/checksum.h
    // takes any size.
    std::uint32_t getStringCRC(const char *bytes, int number);

    // CRC-32 of `stream` from its current position to its end, read in
    // pieces of 4096 bytes; the stream stays open where reading stopped.
    // A read error during the call gives 0: a failed read is not taken for
    // the end. An error flag that was set before the call does not.
    std::uint32_t getFileCRC(FILE *stream);

    // As above, and closes the stream afterwards when `close` is true.
    std::uint32_t getFileCRC(FILE *stream, bool close);

    // CRC-32 of the whole file at `path`; 0 when it cannot be opened or read
    // (the same as an empty file). The file is always closed before the call
    // returns: `close` is kept for the callers that pass it. Reads the file
    // with the system's own calls, its first 4096 bytes into `buffer` and
    // the rest into a heap buffer of 256 KiB (into `buffer` again if that
    // cannot be had).
    // On Windows `path` is in the program's code page, as fopen takes it:
    // UTF-8 where the program's manifest asks for that code page (the
    // kit's programs do), the system's ANSI code page otherwise.
    std::uint32_t getFileCRC(const char *path, bool close);
#ifdef _WIN32
    // The same for a path in UTF-16, Windows' own names: any file, whatever
    // the program's code page.
    std::uint32_t getFileCRC(const wchar_t *path, bool close);
#endif

    std::uint32_t crc;             // the result of the last get operation
    std::int32_t bufSize;          // the size of buffer
    unsigned char buffer[4096];    // where streams are read, piece by piece
};
