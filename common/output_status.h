#pragma once
// Standard output and standard error of a program that writes its results
// to the one and its banner and messages to the other, and its exit status.

// Writes to standard output as printf does. A write that fails is noted,
// with the reason of the first such failure, for the two functions below.
[[gnu::format(printf, 1, 2)]] void print_output(const char *format, ...);

#include <cstddef>
#include <cstdint>

// Writes the `length` bytes at `bytes` to standard output as they are, of
// any length: printf's count of characters is an int, and it fails on a
// text longer than INT_MAX.
void print_bytes(const char *bytes, std::size_t length);

// Writes the line "<value><between><path>\n" to standard output, the value
// as eight lowercase hex digits, as print_output("%08x%s%s\n", ...) would,
// without parsing a format: for a small file that parsing costs as much as
// the checksum.
void print_checksum_line(std::uint32_t value, const char *between, const char *path);

// Writes to standard error as fprintf does, after flushing standard output,
// so that where both streams go to one pipe or file (2>&1) the message
// stands after the results written before it.
[[gnu::format(printf, 1, 2)]] void print_message(const char *format, ...);

// Flushes standard output, so that what was written stands there before the
// program waits, for input say; a failure is noted as by print_output.
void flush_output();

// Flushes standard output. When it could not be written (a full disk, a
// closed descriptor, a pipe without reader), writes "PROGRAM: cannot write
// to standard output: REASON" to standard error, REASON being that of the
// first failed write, and returns 1; otherwise returns `status` unchanged.
int exit_status_after_output(const char *program, int status);

// True once a write to standard output has failed; a loop over many inputs
// can stop early, since nothing more can be reported.
bool standard_output_failed();
