#include "usage_switch.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>

namespace {

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

// The arguments of a command line as Windows gives it: after the program's
// name (in double quotes when it holds blanks) and the blanks that follow.
const char *arguments_of(const char *line)
{
    if (*line == '"') {
        const char *end = std::strchr(line + 1, '"');
        line = end ? end + 1 : line + std::strlen(line);
    } else {
        while (*line != '\0' && !blank(*line))
            ++line;
    }
    while (blank(*line))
        ++line;
    return line;
}

} // namespace

bool asks_for_usage()
{
    const char *rest = arguments_of(GetCommandLineA());
    std::size_t length = std::strlen(rest);
    while (length > 0 && blank(rest[length - 1]))
        --length;
    return length == 2 && std::strncmp(rest, "/?", 2) == 0;
}

#else

bool asks_for_usage()
{
    return false;
}

#endif
