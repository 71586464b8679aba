/*
 * Starts programs as child processes for tests and hands back what they wrote and how they ended.
 * Both runners build the argument list and pipes first, then fork; the child rearranges its
 * descriptors and calls execv, while the parent polls until the outputs end and only then reaps
 * the child. One runner works through pipes, the other through a pseudo-terminal at which it types
 * keys. In the child, failures before the program starts become exit statuses 125 to 127; in the
 * parent, failed system calls become exceptions.
 */
#include "process.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_emulator.h"

namespace test_process {
namespace {

// The message is built from errno, so call this directly after the system call it judges, before
// anything else can change errno.
void check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// The command that runs a program built for the target, if any.
const char *const emulator[] = {TARVO_TEST_EMULATOR nullptr};

// Root reads every file whatever its mode through these two capabilities.
// Dropped from the bounding set, they are gone after exec as well.
bool drop_file_override()
{
    if (geteuid() != 0)
        return true;
    return prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
           prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0;
}

// The words that execv gets: the emulator's, if any, then `argv`.
std::vector<char *> command_line(const std::vector<std::string> &argv)
{
    // The pointers borrow from `argv`, which must outlive the result. With no emulator, {"prog",
    // "a"} gives three entries: "prog", "a" and the null that execv needs at the end.
    std::vector<char *> args;
    for (const char *const *word = emulator; *word; ++word)
        args.push_back(const_cast<char *>(*word));
    for (const auto &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    return args;
}

int wait_for(pid_t child, rusage &usage)
{
    int status = 0;
    // A signal can interrupt the wait, so EINTR means try again; any other error throws.
    while (wait4(child, &status, 0, &usage) < 0)
        check(errno == EINTR, "wait4");
    return status;
}

} // namespace

result run(const std::vector<std::string> &argv, const options &how)
{
    int in[2], out[2], err[2];
    check(pipe(in) == 0 && pipe(out) == 0 && pipe(err) == 0, "pipe");

    const std::vector<char *> args = command_line(argv);

    const pid_t child = fork();
    check(child >= 0, "fork");
    if (child == 0) {
        // An ignored signal stays ignored across exec, and the parent itself ignores SIGPIPE
        // further down. Without this explicit choice, children of later runs would inherit that.
        signal(SIGPIPE, how.ignore_sigpipe ? SIG_IGN : SIG_DFL);
        if (how.without_file_override && !drop_file_override())
            _exit(125);
        // A closed input wins over a path. With neither, the child reads the pipe, which gives end
        // of file at once if there is no text to feed.
        if (how.standard_input_closed) {
            close(0);
        } else if (how.standard_input_path.empty()) {
            dup2(in[0], 0);
        } else {
            const int input = open(how.standard_input_path.c_str(), O_RDONLY);
            if (input < 0)
                _exit(126);
            dup2(input, 0);
            close(input);
        }
        if (!how.standard_output_path.empty()) {
            const int output = open(how.standard_output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (output < 0)
                _exit(126);
            dup2(output, 1);
            close(output);
        } else {
            switch (how.standard_output) {
            case output_target::capture:
                dup2(out[1], 1);
                break;
            // Opening this device succeeds, but each write to it fails with ENOSPC, as on a full
            // disk.
            case output_target::dev_full: {
                const int full = open("/dev/full", O_WRONLY);
                dup2(full, 1);
                close(full);
                break;
            }
            case output_target::closed:
                close(1);
                break;
            // With the reading end gone before exec, a write raises SIGPIPE, or fails with EPIPE
            // if `ignore_sigpipe` is set.
            case output_target::broken_pipe: {
                int gone[2];
                if (pipe(gone) != 0)
                    _exit(126);
                close(gone[0]);
                dup2(gone[1], 1);
                close(gone[1]);
                break;
            }
            }
        }
        // This copies whatever descriptor 1 is by now, so it has to come after the choice of
        // standard output.
        if (how.merge_standard_error)
            dup2(1, 2);
        else
            dup2(err[1], 2);
        // A leftover copy of in[1] would keep the child from ever seeing the end of its own input.
        // Descriptors 0 to 2 are spared because they are the ones just set up.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            if (fd > 2)
                close(fd);
        // Comes after the redirections, so relative input and output paths count from the caller's
        // directory, but a relative program path from the new one.
        if (!how.working_directory.empty() && chdir(how.working_directory.c_str()) != 0)
            _exit(126);
        if (how.address_space_limit != 0) {
            const rlimit limit{how.address_space_limit, how.address_space_limit};
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(126);
        }
        // Returns only on failure. There is no search of PATH, so the first word must be a usable
        // path.
        execv(args[0], args.data());
        _exit(127);
    }

    // The parent must give up its writing ends, or the reads below would never reach end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);

    // Feed standard input and drain both outputs together, so that neither
    // side can block on a full pipe.
    signal(SIGPIPE, SIG_IGN);
    result got;
    std::size_t written = 0;
    int input = in[1];
    if (how.standard_input.empty() || how.standard_input_closed) {
        close(input);
        input = -1;
    }
    int open_outputs = 2;
    bool out_open = true, err_open = true;
    while (open_outputs > 0 || input >= 0) {
        pollfd fds[3];
        nfds_t n = 0;
        if (out_open)
            fds[n++] = {out[0], POLLIN, 0};
        if (err_open)
            fds[n++] = {err[0], POLLIN, 0};
        if (input >= 0)
            fds[n++] = {input, POLLOUT, 0};
        if (poll(fds, n, -1) < 0) {
            check(errno == EINTR, "poll");
            continue;
        }
        // poll also reports hang-ups and errors that were not asked for, so a closed pipe gets
        // here too and is retired below.
        for (nfds_t i = 0; i < n; ++i) {
            if (!fds[i].revents)
                continue;
            if (fds[i].fd == input) {
                const ssize_t w = write(input, how.standard_input.data() + written,
                                        how.standard_input.size() - written);
                if (w > 0)
                    written += static_cast<std::size_t>(w);
                // A child that stops reading early makes the write fail; the rest of the input is
                // then dropped and the run goes on.
                if (w < 0 || written == how.standard_input.size()) {
                    close(input);
                    input = -1;
                }
                continue;
            }
            char chunk[65536];
            const ssize_t r = read(fds[i].fd, chunk, sizeof chunk);
            if (r > 0) {
                (fds[i].fd == out[0] ? got.standard_output : got.standard_error).append(chunk, static_cast<std::size_t>(r));
            } else {
                (fds[i].fd == out[0] ? out_open : err_open) = false;
                --open_outputs;
            }
        }
    }
    close(out[0]);
    close(err[0]);

    // Reaping waits until the outputs are drained, since a child stuck on a full pipe would never
    // exit.
    rusage usage{};
    const int status = wait_for(child, usage);
    got.peak_memory_kib = usage.ru_maxrss;
    if (WIFEXITED(status))
        got.exit_status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        got.signal = WTERMSIG(status);
    return got;
}

terminal_result run_at_terminal(const std::vector<std::string> &argv, const terminal_options &how)
{
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    check(terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0, "posix_openpt");
    // Copied because ptsname may return a static buffer that a later call overwrites.
    const std::string terminal_name = ptsname(terminal);
    int out[2];
    check(pipe(out) == 0, "pipe");
    const std::vector<char *> args = command_line(argv);

    const pid_t child = fork();
    check(child >= 0, "fork");
    if (child == 0) {
        // A session of its own, whose controlling terminal this one is.
        setsid();
        // Opened without O_NOCTTY after setsid, which is what makes it the controlling terminal of
        // the new session.
        const int own = open(terminal_name.c_str(), O_RDWR);
        if (own < 0)
            _exit(126);
        dup2(own, 0);
        dup2(how.output_to_pipe ? out[1] : own, 1);
        dup2(own, 2);
        for (int fd : {own, terminal, out[0], out[1]})
            if (fd > 2)
                close(fd);
        execv(args[0], args.data());
        _exit(127);
    }
    close(out[1]);

    // Read both until the child has closed them: the terminal reports the
    // end with EIO once no process holds it open.
    terminal_result got;
    std::string &watched = how.output_to_pipe ? got.pipe : got.terminal;
    bool typed = false, terminal_open = true, pipe_open = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (terminal_open || pipe_open) {
        // The keys go out once, when the awaited text appears or after 30 seconds, so that a
        // silent child still gets them. Searching all the text so far finds a match split between
        // two reads.
        if (!typed && (watched.find(how.awaited) != std::string::npos || std::chrono::steady_clock::now() > deadline)) {
            got.awaited_came = watched.find(how.awaited) != std::string::npos;
            check(write(terminal, how.keys.data(), how.keys.size()) == static_cast<ssize_t>(how.keys.size()), "write");
            typed = true;
        }
        pollfd fds[2];
        nfds_t n = 0;
        if (terminal_open)
            fds[n++] = {terminal, POLLIN, 0};
        if (pipe_open)
            fds[n++] = {out[0], POLLIN, 0};
        // Until the keys are sent, poll wakes every 100 ms so that the deadline is checked even
        // without output; afterwards it waits without limit.
        const int ready = poll(fds, n, typed ? -1 : 100);
        if (ready < 0) {
            check(errno == EINTR, "poll");
            continue;
        }
        for (nfds_t i = 0; i < n; ++i) {
            if (!fds[i].revents)
                continue;
            char chunk[4096];
            const ssize_t r = read(fds[i].fd, chunk, sizeof chunk);
            const bool is_terminal = fds[i].fd == terminal;
            if (r > 0)
                (is_terminal ? got.terminal : got.pipe).append(chunk, static_cast<std::size_t>(r));
            else
                (is_terminal ? terminal_open : pipe_open) = false;
        }
    }
    close(terminal);
    close(out[0]);

    rusage usage{};
    const int status = wait_for(child, usage);
    // After death by a signal, `exit_status` keeps its initial value.
    if (WIFEXITED(status))
        got.exit_status = WEXITSTATUS(status);
    return got;
}

result run_in(const std::string &directory, const std::string &program, const std::vector<std::string> &args)
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    options how;
    how.working_directory = directory;
    return run(argv, how);
}

bool emulated()
{
    // The list always ends in null, so a null first entry means that no emulator words were given.
    return emulator[0] != nullptr;
}

// Tries the drop in a throwaway child, because a capability removed from the bounding set cannot
// be put back. Without root there is nothing to drop, and the answer is true.
bool can_drop_file_override()
{
    const pid_t child = fork();
    check(child >= 0, "fork");
    if (child == 0)
        _exit(drop_file_override() ? 0 : 1);
    rusage usage{};
    const int status = wait_for(child, usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace test_process
