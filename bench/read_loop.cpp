// The yardstick that bench/time_programs.py times the programs against: the
// barest loop over files that a checksum program can be. Each file named on
// the command line is opened, read with read(2) into one page-aligned buffer
// of 128 KiB until read returns 0, each piece folded in with update_crc32,
// closed, and its CRC-32 printed with its path. There is no error handling
// beyond skipping a file that cannot be opened or read.

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "crc32.h"

namespace {
alignas(4096) unsigned char buffer[128 << 10];
}

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const int file = open(argv[i], O_RDONLY);
        if (file < 0)
            continue;
        std::uint32_t crc = 0;
        ssize_t count;
        while ((count = read(file, buffer, sizeof buffer)) > 0)
            crc = update_crc32(buffer, static_cast<std::int32_t>(count), crc);
        close(file);
        if (count == 0)
            std::printf("%08x\t%s\n", static_cast<unsigned>(crc), argv[i]);
    }
    return 0;
}
