#pragma once
// Windows console programs are asked for their usage text with `/?`.

// True when the command line, as typed, has `/?` as its one argument, on
// Windows only: `?` cannot occur in a Windows file name, while elsewhere
// `/?` may name a file like any other path. The command line is read as
// typed because the start-up code expands wildcards (`?` among them) in
// the arguments that main gets.
bool asks_for_usage();
