// Windows shells hand `*` and `?` to the program unexpanded. mingw-w64's
// start-up code reads this flag and, when it is set, has the C runtime
// expand every unquoted argument that holds them into the names of the
// matching files; an argument that matches nothing stays as it is.
extern "C" int _dowildcard;
int _dowildcard = -1;
