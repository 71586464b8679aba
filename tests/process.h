#pragma once
// Runs a program as a child process and captures what it writes, so tests
// can compare exact bytes per stream and the exit status.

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
    output_target standard_output = output_target::capture;
    std::string working_directory; // empty: the test's own
};

struct result {
    std::string standard_output;
    std::string standard_error;
    int exit_status = -1; // the status returned from main, or -1 when killed
    int signal = 0;       // the signal that ended the child, if any
};

// argv[0] is the program's path; it is passed unchanged as argument 0.
result run(const std::vector<std::string> &argv, const options &how = {});

// Runs `program` with `args` in `directory`, with nothing on standard input.
result run_in(const std::string &directory, const std::string &program, const std::vector<std::string> &args,
              output_target out = output_target::capture);

} // namespace test_process
