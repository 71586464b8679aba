#pragma once
// The exit status of a program that writes its results to standard output.

// Flushes standard output. When it could not be written (a full disk, a
// closed descriptor), writes "PROGRAM: cannot write to standard output: ..."
// to standard error and returns 1; otherwise returns `status` unchanged.
int exit_status_after_output(const char *program, int status);

// True once a write to standard output has failed; a loop over many inputs
// can stop early, since nothing more can be reported.
bool standard_output_failed();
