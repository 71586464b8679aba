#include "output_status.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// stdio keeps only the error flag of a stream, and a later write or flush
// may fail with another errno, or with none when the failed write's bytes
// were dropped. So the reason is taken at the first failure.
bool output_failed = false;
int first_failure = 0; // errno of the first failed write; 0 if none was given

// Call right after a write to standard output, errno cleared before it.
void note_output_result()
{
    if (!output_failed && ferror(stdout)) {
        output_failed = true;
        first_failure = errno;
    }
}

} // namespace

void print_output(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    errno = 0;
    vprintf(format, arguments);
    note_output_result();
    va_end(arguments);
}

void print_message(const char *format, ...)
{
    errno = 0;
    fflush(stdout);
    note_output_result();
    va_list arguments;
    va_start(arguments, format);
    vfprintf(stderr, format, arguments);
    va_end(arguments);
}

bool standard_output_failed()
{
    return output_failed || ferror(stdout) != 0;
}

int exit_status_after_output(const char *program, int status)
{
    errno = 0;
    fflush(stdout);
    note_output_result();
    if (!standard_output_failed())
        return status;
    const char *reason = first_failure != 0 ? strerror(first_failure) : "write error";
    fprintf(stderr, "%s: cannot write to standard output: %s\n", program, reason);
    return 1;
}
