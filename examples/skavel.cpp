// skavel: prompts for one line on standard input and prints its CRC-32
// together with the line.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "output_status.h"
#include "tarvo.h"

// Removes the line feed that ends `text`, if there is one.
void chop(char *text)
{
    const std::size_t length = strlen(text);
    if (length > 0 && text[length - 1] == '\n')
        text[length - 1] = '\0';
}

namespace {

enum class reading { done, failed, out_of_memory };

// Reads the first line of standard input, however long, with its line feed.
// A zero byte would end the string anyway, so reading stops there: the rest
// of the input, endless as /dev/zero may be, is left unread.
reading read_line(std::string &line)
{
    try {
        int c;
        while ((c = getchar()) != EOF && c != '\0') {
            line.push_back(static_cast<char>(c));
            if (c == '\n')
                break;
        }
    } catch (const std::bad_alloc &) {
        // A line too long for the memory available; the string throws
        // nothing else short of its maximum size, which memory never reaches.
        return reading::out_of_memory;
    }
    return ferror(stdin) ? reading::failed : reading::done;
}

// getStringCRC counts in int: a longer line is folded in pieces.
std::uint32_t line_crc(TARVO &crc, const char *text, std::size_t length)
{
    if (length <= INT_MAX)
        return crc.getStringCRC(text, static_cast<int>(length));
    std::uint32_t value = 0;
    for (; length > INT_MAX; text += INT_MAX, length -= INT_MAX)
        value = TARVO::updateCRC(text, INT_MAX, value);
    return TARVO::updateCRC(text, static_cast<int>(length), value);
}

} // namespace

int main()
{
    TARVO crc;

    print_output("Enter a string : ");
    std::string line;
    switch (read_line(line)) {
    case reading::done:
        break;
    case reading::failed:
        print_message("skavel: cannot read standard input: %s\n", strerror(errno));
        return 1;
    case reading::out_of_memory:
        print_message("skavel: line too long: %s\n", strerror(ENOMEM));
        return 1;
    }
    chop(line.data());
    // chop ends the string with a zero byte of its own.
    const std::uint32_t value = line_crc(crc, line.c_str(), strlen(line.c_str()));

    print_output("\n%08x\t\"%s\"\n\n", static_cast<unsigned>(value), line.c_str());
    return exit_status_after_output("skavel", 0);
}
