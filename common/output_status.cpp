#include "output_status.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool standard_output_failed()
{
    return ferror(stdout) != 0;
}

int exit_status_after_output(const char *program, int status)
{
    errno = 0;
    if (fflush(stdout) != 0 || ferror(stdout)) {
        const char *reason = errno != 0 ? strerror(errno) : "write error";
        fprintf(stderr, "%s: cannot write to standard output: %s\n", program, reason);
        return 1;
    }
    return status;
}
