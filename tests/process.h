#pragma once
// Runs a program as a child process and captures what it writes, so tests
// can compare exact bytes per stream and the exit status.

#include <cstddef>
#include <string>
#include <vector>

namespace test_process {

enum class output_target {
    capture,     // a pipe read by the test
    dev_full,    // /dev/full: every write fails with ENOSPC
    closed,      // descriptor 1 closed before exec
    broken_pipe, // a pipe whose reader has already gone
};

struct options {
    std::string standard_input;      // written to the child's standard input, then closed
    std::string standard_input_path; // if set, opened as standard input instead
    bool standard_input_closed = false; // descriptor 0 closed before exec, as with <&-
    output_target standard_output = output_target::capture;
    // If set, standard output goes to this file, made anew, instead: an
    // output of gigabytes is then not held in the test's memory.
    std::string standard_output_path;
    // Standard error goes where standard output goes, as with 2>&1: with
    // capture, result::standard_output then holds both in the order written.
    bool merge_standard_error = false;
    std::string working_directory; // empty: the test's own
    // Start the child with SIGPIPE ignored, so that a write to a pipe without
    // reader fails with EPIPE instead of ending the child.
    bool ignore_sigpipe = false;
    // Run the child without root's permission to read any file
    // (CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH are dropped), so that
    // permission bits apply to it as to any user. Needs
    // can_drop_file_override().
    bool without_file_override = false;
    // If not 0, the child's address space is limited to this many bytes
    // (RLIMIT_AS), so that running out of memory can be tested quickly. An
    // emulator's or a sanitizer's own reservations count as well.
    std::size_t address_space_limit = 0;
};

struct result {
    std::string standard_output;
    std::string standard_error;
    int exit_status = -1; // the status returned from main, or -1 when killed
    int signal = 0;       // the signal that ended the child, if any
    // The child's peak resident memory in KiB (wait4's ru_maxrss). It
    // includes the copy of the test process that existed between fork and
    // exec, so compare runs started from the same test process state.
    long peak_memory_kib = 0;
};

// argv[0] is the program's path; it is passed unchanged as argument 0. When
// the programs are built for another processor, the child is started through
// the build's emulator (CMAKE_CROSSCOMPILING_EMULATOR).
result run(const std::vector<std::string> &argv, const options &how = {});

// A child at a terminal, as a person at a shell starts it: standard input
// and standard error on a new pseudo-terminal, standard output there too or
// on a pipe of its own (program | tee log).
struct terminal_options {
    bool output_to_pipe = false;
    // Typed at the terminal once `awaited` has come out where standard
    // output goes, as a person types only after reading the prompt.
    std::string awaited;
    std::string keys;
};

struct terminal_result {
    std::string terminal; // all the terminal showed: the child's output and the echo of the keys
    std::string pipe;     // what standard output wrote to its pipe
    bool awaited_came = false; // false: the keys were typed after 30 s of waiting
    int exit_status = -1;
};

terminal_result run_at_terminal(const std::vector<std::string> &argv, const terminal_options &how);

// Runs `program` with `args` in `directory`, with nothing on standard input.
result run_in(const std::string &directory, const std::string &program, const std::vector<std::string> &args);

// Whether children run through an emulator (a cross build).
bool emulated();

// Whether a child can be started without_file_override: true when the test
// does not run as root (permission bits apply anyway), or when root may drop
// the override from a child's capability bounding set.
bool can_drop_file_override();

} // namespace test_process
