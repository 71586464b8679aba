// lunek: prints the CRC-32 of every file named on the command line, one line
// per name on standard output, and the number of names on standard error.

#include <cstdio>

#include "output_status.h"
#include "program_info.h"
#include "tarvo.h"
#include "usage_switch.h"

namespace {
const char *const notice = TARVO_COPYRIGHT;
}

int main(int argc, char *argv[])
{
    TARVO crc;

    print_message("lunek v0.1 - example application for TARVO class.\n");
    print_message("%s\n\n", notice);
    // On Windows `/?` asks for the usage text, as no path does.
    if (argc <= 1 || asks_for_usage()) {
        print_message("usage : lunek file1 file2 ...\n\n");
        return 1;
    }

    // A path that cannot be opened or read shows 00000000, so that every
    // argument has its line. Once standard output is lost the loop stops,
    // but the count is still that of the paths.
    for (int i = 1; i < argc && !standard_output_failed(); ++i)
        print_checksum_line(crc.getFileCRC(argv[i], true), "\t", argv[i]);
    print_message("\n%d object(s) total, finished.\n\n", argc - 1);
    return exit_status_after_output("lunek", 0);
}
