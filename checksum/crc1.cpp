// tarvo: prints the CRC-32, Adler-32 or CRC-16 of every file named on the
// command line, one line per file, in the order given.

#include <cstdint>
#include <cstdio>

#include "adler32.h"
#include "crc16c.h"
#include "crc32.h"
#include "input_file.h"
#include "output_status.h"
#include "program_info.h"
#include "usage_switch.h"

#ifndef TARVO_HOMEPAGE
#define TARVO_HOMEPAGE "https://tarvo.example.org/"
#endif

namespace {

using update_function = std::uint32_t (*)(const unsigned char *, std::int32_t, std::uint32_t);

const char *const copyright = TARVO_COPYRIGHT;
const char *const release = "2004-07-15";
const char *const homepage = TARVO_HOMEPAGE;

const char *const ALGORITHM[16] = {
    "CRC32",   "ADLER32", "CRC16-CCITT", "UNKNOWN", "UNKNOWN", "UNKNOWN",
    "UNKNOWN", "UNKNOWN", "UNKNOWN",     "UNKNOWN", "UNKNOWN", "UNKNOWN",
    "UNKNOWN", "UNKNOWN", "UNKNOWN",     "UNKNOWN",
};

update_function fp = nullptr;

enum algorithm_index { crc32_index = 0, adler32_index = 1, crc16_index = 2 };

void print_usage()
{
    print_output("usage : \n\ttarvo [-option] file1 [file2] ...\n\ttarvo -a file1 [file2] ...(adler32 checksum)\n\t");
    print_output("tarvo -c crc.list (verify checksum, against list)\n\n");
    print_output("\nOptions :\n\t-a : prints adler32 checksum instead of crc32\n\t");
    print_output("-2 : use crc32 checksum* (default)\n\t");
    print_output("-6 : use crc16 checksum (unimplemented)\n\t");
    print_output("-t : use crc16-ccitt checksum\n\t");
    print_output("-c : verify checksum against a given list file (unimplemented)\n\t");
    print_output("-l : prints program notice and License Agreement\n\t");
    print_output("-h : prints this help and exit\n\n");
}

void print_notice(const char *program)
{
    print_message("%s (%s)\tcompiled on : %s\n\n", program, release, __DATE__);
    print_message("This program is free software, distributed under the MIT License:\n"
                  "you may use, copy, modify and distribute it, provided the copyright\n"
                  "notice and the license text travel with it. It comes WITHOUT ANY\n"
                  "WARRANTY; see the file LICENSE for the full text.\n\n");
    print_message("Get the latest version of this software at %s.\nPlease support Open Source Software!\n\n",
                  homepage);
}

// Output that could not be written is a failure, whatever the run would have
// returned otherwise.
int finish(int status)
{
    return exit_status_after_output("tarvo", status);
}

// The read buffer of every file: one file is open at a time.
alignas(file_buffer_alignment) unsigned char buffer[file_piece_bytes];

// Checksums an open file piece by piece. Returns false when a read fails:
// a read error is not the end of the file.
bool checksum_file(input_file &file, int algorithm, std::uint32_t initial, std::uint32_t &value)
{
    std::uint32_t running = initial;
    for (;;) {
        const std::size_t count = file.read(buffer, sizeof buffer);
        running = fp(buffer, static_cast<std::int32_t>(count), running);
        if (count < sizeof buffer) // the end, or a read error
            break;
    }
    if (file.failed())
        return false;
    value = algorithm == crc16_index ? finalize_crc16c(running) : running;
    return true;
}

// One path of the command line: its result line "VALUE\tNAME \tPATH" or its
// message, `between` being "\tNAME \t". The file is closed before the next
// is opened.
void checksum_path(const char *path, int algorithm, std::uint32_t initial, const char *between)
{
    input_file file(path);
    if (!file.is_open()) {
        print_message("error : unable to open '%s'\n", path);
        return;
    }
    std::uint32_t value = 0;
    if (checksum_file(file, algorithm, initial, value))
        print_checksum_line(value, between, path);
    else
        print_message("error : unable to read '%s'\n", path);
    file.close();
}

} // namespace

int main(int argc, char *argv[])
{
    print_message("tarvo v" TARVO_VERSION " - check crc32 checksums.\n%s\n\n", copyright);

    if (argc <= 1) {
        print_usage();
        return finish(10);
    }
    // Windows' own way to ask, answered as -h is.
    if (asks_for_usage()) {
        print_usage();
        return finish(16);
    }

    fp = update_crc32;
    int algorithm = crc32_index;
    std::uint32_t initial = 0;
    int first_path = 1;

    if (argv[1][0] == '-') {
        first_path = 2;
        switch (argv[1][1]) {
        case '2':
        case 'a':
        case 'A':
            if (argv[1][1] != '2') {
                fp = update_adler32;
                algorithm = adler32_index;
                initial = 1;
            }
            if (argc <= 2) {
                print_output("Insufficient parameter(s), please specify one or more files\n\n");
                print_usage();
                return finish(9);
            }
            break;
        case 't':
            fp = update_crc16c;
            algorithm = crc16_index;
            initial = tarvo::engines::crc16_spi_fujitsu_preset;
            break;
        case '6':
        case 'c':
            print_output("Sorry, this option is still unimplemented :(\n\n");
            return finish(8);
        case 'l':
        case 'L':
        case 'v':
            print_notice(argv[0]);
            return finish(17);
        case 'h':
        case 'H':
        case '-':
            print_usage();
            return finish(16);
        default:
            print_output("\nInvalid parameter(s), type 'tarvo -h' for more information\n\n");
            return finish(255);
        }
    }

    char between[32];
    std::snprintf(between, sizeof between, "\t%s \t", ALGORITHM[algorithm]);
    for (int i = first_path; i < argc; ++i) {
        checksum_path(argv[i], algorithm, initial, between);
        // Stop early once standard output is lost: nothing more can be reported.
        if (standard_output_failed())
            return finish(0);
    }
    print_output("\n");
    return finish(0);
}
