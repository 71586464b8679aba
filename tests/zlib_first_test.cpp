// zlib.h before tarvo/checksum.h, with 64-bit file offsets (the build's
// _FILE_OFFSET_BITS=64): zlib's macros rename the combine functions in our
// header's declarations as in the calls, and both still agree with zlib's.
#include <zlib.h>

#include <gtest/gtest.h>

#include "tarvo/checksum.h"

#if !defined(crc32_combine) || !defined(adler32_combine)
// cppcheck-suppress preprocessorErrorDirective ; it knows no large file offsets
#error "zlib.h was expected to rename its combine functions here"
#endif

TEST(ChecksumApi, CombineWithZlibIncludedFirst)
{
    for (const std::uint64_t length : {0u, 1u, 1000u, 1u << 20}) {
        EXPECT_EQ(tarvo::crc32_combine(0x12345678, 0x9ABCDEF0, length),
                  crc32_combine(0x12345678, 0x9ABCDEF0, static_cast<z_off64_t>(length)));
        EXPECT_EQ(tarvo::adler32_combine(0x12345678, 0x0BCDEF01, length),
                  adler32_combine(0x12345678, 0x0BCDEF01, static_cast<z_off64_t>(length)));
    }
}
