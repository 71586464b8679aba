// skavel: prompts for one line on standard input and prints its CRC-32
// together with the line.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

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

// One byte of standard input, without taking the stream's lock for each:
// only this thread reads it.
int next_byte()
{
#ifdef _WIN32
    return _getc_nolock(stdin);
#else
    return getc_unlocked(stdin);
#endif
}

// The line read, in a block of the C library's: growing a block of many
// pages, realloc remaps them where the system can rather than copying.
struct line_text {
    char *text = nullptr;
    std::size_t length = 0, capacity = 0;

    line_text() = default;
    line_text(const line_text &) = delete;
    line_text &operator=(const line_text &) = delete;
    ~line_text() { std::free(text); }

    // `bytes` more at the end, and room for a zero byte after them.
    bool append(const char *bytes, std::size_t count)
    {
        if (count >= capacity - length) {
            if (count >= SIZE_MAX - length)
                return false;
            const std::size_t doubled = capacity <= SIZE_MAX / 2 ? 2 * capacity : SIZE_MAX;
            const std::size_t wanted = std::max(doubled, length + count + 1);
            char *grown = static_cast<char *>(std::realloc(text, wanted));
            if (!grown)
                return false;
            text = grown;
            capacity = wanted;
        }
        std::memcpy(text + length, bytes, count);
        length += count;
        text[length] = '\0';
        return true;
    }
};

// Reads the first line of standard input, however long, with its line feed,
// gathering a piece at a time: appending byte by byte costs more than the
// reading. A zero byte would end the string anyway, so reading stops there:
// the rest of the input, endless as /dev/zero may be, is left unread.
reading read_line(line_text &line)
{
    char piece[4096];
    std::size_t held = 0;
    int c;
    while ((c = next_byte()) != EOF && c != '\0') {
        piece[held++] = static_cast<char>(c);
        if (c == '\n')
            break;
        if (held == sizeof piece) {
            if (!line.append(piece, held))
                return reading::out_of_memory;
            held = 0;
        }
    }
    // Also where nothing was read, so that the text is a string.
    if (!line.append(piece, held))
        return reading::out_of_memory;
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

// Whether standard output and standard error end in one place: one
// terminal, or one pipe or file for both (2>&1). There a message that
// follows the prompt would run on from the prompt's line.
bool output_meets_messages()
{
#ifdef _WIN32
    // Windows gives pipes no identity to compare; a console is shared.
    return _isatty(_fileno(stdout)) && _isatty(_fileno(stderr));
#else
    struct stat output, messages;
    return fstat(STDOUT_FILENO, &output) == 0 && fstat(STDERR_FILENO, &messages) == 0 &&
           output.st_dev == messages.st_dev && output.st_ino == messages.st_ino;
#endif
}

// "skavel: WHAT: REASON", on a line of its own after the prompt where both
// streams meet; where they do not, standard error holds the message alone.
void print_failure(const char *what, int reason)
{
    print_message("%sskavel: %s: %s\n", output_meets_messages() ? "\n" : "", what, strerror(reason));
}

} // namespace

int main()
{
    TARVO crc;

    print_output("Enter a string : ");
    // The prompt shows before the program waits, also where standard output
    // is a pipe (skavel | tee log) and so not flushed at each line.
    flush_output();
    line_text line;
    switch (read_line(line)) {
    case reading::done:
        break;
    case reading::failed:
        print_failure("cannot read standard input", errno);
        return 1;
    case reading::out_of_memory:
        print_failure("line too long", ENOMEM);
        return 1;
    }
    chop(line.text);
    // chop ends the string with a zero byte of its own.
    const std::size_t length = strlen(line.text);
    const std::uint32_t value = line_crc(crc, line.text, length);

    // The line as it is, whatever its length, between the quotes of
    // "\n%08x\t\"%s\"\n\n".
    print_output("\n%08x\t\"", static_cast<unsigned>(value));
    print_bytes(line.text, length);
    print_output("\"\n\n");
    return exit_status_after_output("skavel", 0);
}
