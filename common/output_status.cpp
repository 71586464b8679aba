#include "output_status.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// stdio keeps only the error flag of a stream, and a later write or flush
// may fail with another errno, or with none when the failed write's bytes
// were dropped. So the reason is taken at the first failure: the write
// that found the flag clear and left it set. printf can also fail without
// setting the flag at all, on a text of more than INT_MAX characters
// (EOVERFLOW), with the text cut short: that counts as a failure too.
bool failed = false;
int first_failure = 0; // errno of the first failed write; 0 if none was given

// Runs one write to standard output, which returns whether it wrote all,
// and notes the reason if it is the first to fail.
template <typename Write> void write_output(Write write)
{
    errno = 0;
    const bool written = write();
    if (!failed && (!written || ferror(stdout))) {
        failed = true;
        first_failure = errno;
    }
}

} // namespace

void print_output(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    write_output([&] { return vprintf(format, arguments) >= 0; });
    va_end(arguments);
}

void print_bytes(const char *bytes, std::size_t length)
{
    write_output([&] { return fwrite(bytes, 1, length, stdout) == length; });
}

void print_checksum_line(std::uint32_t value, const char *between, const char *path)
{
    char digits[8];
    for (int i = 7; i >= 0; --i, value >>= 4)
        digits[i] = "0123456789abcdef"[value & 0xF];
    // Each piece only while the ones before it were written, so that errno
    // stays that of the write that failed.
    write_output([&] {
        return fwrite(digits, 1, sizeof digits, stdout) == sizeof digits && fputs(between, stdout) >= 0 &&
               fputs(path, stdout) >= 0 && putc('\n', stdout) != EOF;
    });
}

void flush_output()
{
    write_output([] { return fflush(stdout) == 0; });
}

void print_message(const char *format, ...)
{
    flush_output();
    va_list arguments;
    va_start(arguments, format);
    vfprintf(stderr, format, arguments);
    va_end(arguments);
}

bool standard_output_failed()
{
    return failed || ferror(stdout) != 0;
}

int exit_status_after_output(const char *program, int status)
{
    flush_output();
    if (!standard_output_failed())
        return status;
    const char *reason = first_failure != 0 ? strerror(first_failure) : "write error";
    fprintf(stderr, "%s: cannot write to standard output: %s\n", program, reason);
    return 1;
}
