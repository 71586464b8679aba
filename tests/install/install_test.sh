#!/usr/bin/env bash
# Checks what `cmake --install` and `cpack` make of the build tree: the files
# and where they land, the programs run from there, a user's project built
# against the installed class with CMake and with pkg-config, the manual
# pages, and the packages.
#
# Usage: install_test.sh CHECK [ARGUMENT]
# The build's settings come from the environment (tests/install/CMakeLists.txt
# sets them): BUILD_DIR, SOURCE_DIR, CMAKE, CPACK, VERSION, LIBDIR (the
# library directory below the prefix), TARVO (the built program), PROGRAMS
# (the programs built, blank-separated); and what a user's project is built
# with: CXX, GENERATOR, TOOLCHAIN, BUILD_CXX_FLAGS, BUILD_EXE_LINKER_FLAGS,
# BUILD_SHARED_LINKER_FLAGS, and EMULATOR with CROSSCOMPILING (1 or 0) for a
# build for another processor.
set -euo pipefail

check=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Skipped (CTest's SKIP_RETURN_CODE) when a tool that only the check needs
# is missing; .ci/run installs them all.
require_tool() {
  command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed" >&2; exit 77; }
}

# Runs a program built for the target, through the emulator if there is one.
run_target() {
  # shellcheck disable=SC2086 # the emulator is a command and its options
  ${EMULATOR:-} "$@"
}

# expect_stdout EXPECTED COMMAND...: COMMAND's standard output must be
# exactly EXPECTED (with printf's backslash escapes) and its status 0. Its standard input is
# the file named by $input, or empty.
expect_stdout() {
  local expected=$1
  shift
  printf '%b' "$expected" >"$scratch/expected"
  run_target "$@" >"$scratch/actual" <"${input:-/dev/null}" || fail "status $? from $*"
  cmp -s "$scratch/expected" "$scratch/actual" || {
    diff <(od -c "$scratch/expected") <(od -c "$scratch/actual") >&2 || true
    fail "unexpected output from $*"
  }
}

# The inputs whose checksums every check compares with catalogue values:
# CRC-32("123456789") = cbf43926, CRC-32("abc") = 352441c2.
make_inputs() {
  mkdir -p "$scratch/data"
  printf 123456789 >"$scratch/data/check.txt"
  printf abc >"$scratch/data/abc.txt"
}

# run_programs BINDIR: the programs of BINDIR compute the right values.
run_programs() {
  local bin=$1
  make_inputs
  cd "$scratch/data"
  expect_stdout 'cbf43926\tCRC32 \tcheck.txt\n352441c2\tCRC32 \tabc.txt\n\n' \
    "$bin/tarvo" check.txt abc.txt
  expect_stdout 'cbf43926\tcheck.txt\n352441c2\tabc.txt\n' "$bin/lunek" check.txt abc.txt
  printf 'abc\n' >"$scratch/line"
  input="$scratch/line" expect_stdout 'Enter a string : \n352441c2\t"abc"\n\n' "$bin/skavel"
  cd - >/dev/null
}

# install_into PREFIX
install_into() {
  "$CMAKE" --install "$BUILD_DIR" --prefix "$1" >/dev/null
}

# The text files under the directories given must name neither the source
# nor the build tree: an installed package works without them.
expect_no_tree_paths() {
  local hits
  hits=$(grep -rlIF -e "$SOURCE_DIR" -e "$BUILD_DIR" "$@" || true)
  [ -z "$hits" ] || fail "installed files name the source or build tree: $hits"
}

# consumer_with_cmake PREFIX: the user's project finds the package in PREFIX
# and nowhere else, builds and prints the catalogue values.
consumer_with_cmake() {
  local prefix=$1 build="$scratch/consumer-cmake" toolchain=()
  if [ -n "$TOOLCHAIN" ]; then
    # The package is on this machine, not below the target's root.
    printf 'include("%s")\nset(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)\n' "$TOOLCHAIN" \
      >"$scratch/toolchain.cmake"
    toolchain=(-DCMAKE_TOOLCHAIN_FILE="$scratch/toolchain.cmake")
  fi
  "$CMAKE" -S "$SOURCE_DIR/tests/install/consumer" -B "$build" -G "$GENERATOR" "${toolchain[@]}" \
    -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_CXX_FLAGS="$BUILD_CXX_FLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="$BUILD_EXE_LINKER_FLAGS" \
    -DCMAKE_SHARED_LINKER_FLAGS="$BUILD_SHARED_LINKER_FLAGS" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
    -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF >"$scratch/configure.log" 2>&1 ||
    { cat "$scratch/configure.log" >&2; fail "the consumer project does not configure"; }
  local found
  found=$(sed -n 's/^tarvo_DIR:PATH=//p' "$build/CMakeCache.txt")
  [ "$(realpath "$found")" = "$(realpath "$prefix")/$LIBDIR/cmake/tarvo" ] ||
    fail "the package was found in $found, not in $prefix"
  "$CMAKE" --build "$build" >"$scratch/build.log" 2>&1 ||
    { cat "$scratch/build.log" >&2; fail "the consumer project does not build"; }
  make_inputs
  expect_stdout "cbf43926\n352441c2\t$scratch/data/abc.txt\n00000000\t$scratch/data/none\n" \
    "$build/consumer" "$scratch/data/abc.txt" "$scratch/data/none"
}

# consumer_with_pkg_config PREFIX: the same program, compiled and linked with
# nothing but what the .pc file in PREFIX says.
consumer_with_pkg_config() {
  require_tool pkg-config
  local prefix=$1 flags
  # pkg-config looks in PREFIX and nowhere else.
  pkg_config() { PKG_CONFIG_LIBDIR="$prefix/$LIBDIR/pkgconfig" PKG_CONFIG_PATH='' pkg-config "$@"; }
  flags=$(pkg_config --cflags --libs tarvo) || fail "pkg-config does not find tarvo in $prefix"
  [ "$(pkg_config --modversion tarvo)" = "$VERSION" ] || fail "the .pc file does not give version $VERSION"
  # shellcheck disable=SC2086 # the flags are words
  "$CXX" -std=c++20 -Wall -Wextra -Wpedantic -Werror $BUILD_CXX_FLAGS \
    "$SOURCE_DIR/tests/install/consumer/consumer.cpp" $flags $BUILD_EXE_LINKER_FLAGS \
    -o "$scratch/consumer" || fail "the consumer does not build with: $flags"
  # shellcheck disable=SC2086
  "$CXX" -std=c++20 -Wall -Wextra -Wpedantic -Werror $BUILD_CXX_FLAGS -shared -fPIC \
    "$SOURCE_DIR/tests/install/consumer/shared.cpp" $flags $BUILD_SHARED_LINKER_FLAGS \
    -o "$scratch/libconsumer_shared.so" ||
    fail "the class does not link into a shared library with: $flags"
  make_inputs
  expect_stdout "cbf43926\n352441c2\t$scratch/data/abc.txt\n" \
    "$scratch/consumer" "$scratch/data/abc.txt"
}

# The files every install holds, relative to the prefix.
expected_files() {
  local program
  for program in $PROGRAMS; do
    echo "bin/$program"
    echo "share/man/man1/$program.1.gz"
  done
  echo "share/doc/tarvo/README.md"
  echo "share/doc/tarvo/LICENSE"
  echo "include/tarvo.h"
  echo "$LIBDIR/libtarvo.a"
  echo "$LIBDIR/cmake/tarvo/tarvoConfig.cmake"
  echo "$LIBDIR/cmake/tarvo/tarvoConfigVersion.cmake"
  echo "$LIBDIR/cmake/tarvo/tarvoTargets.cmake"
  echo "$LIBDIR/pkgconfig/tarvo.pc"
}

case $check in
tree)
  prefix="$scratch/prefix"
  install_into "$prefix"
  while read -r file; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
  done < <(expected_files)
  for program in $PROGRAMS; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
    gzip -dc "$prefix/share/man/man1/$program.1.gz" | cmp -s - "$BUILD_DIR/man/$program.1" ||
      fail "share/man/man1/$program.1.gz is not the current page"
  done
  expect_no_tree_paths "$prefix"
  run_programs "$prefix/bin"
  ;;
destdir)
  # Staged installs, as distributions build packages, put every file below
  # DESTDIR and nothing outside it.
  DESTDIR="$scratch/stage" install_into "$scratch/usr"
  [ ! -e "$scratch/usr" ] || fail "files were installed outside DESTDIR"
  while read -r file; do
    [ -f "$scratch/stage$scratch/usr/$file" ] || fail "not staged: $file"
  done < <(expected_files)
  ;;
cmake-consumer)
  install_into "$scratch/prefix"
  consumer_with_cmake "$scratch/prefix"
  ;;
pkg-config-consumer)
  install_into "$scratch/prefix"
  consumer_with_pkg_config "$scratch/prefix"
  # The .pc file finds its prefix from its own place: a moved tree still works.
  mv "$scratch/prefix" "$scratch/moved"
  consumer_with_pkg_config "$scratch/moved"
  ;;
man)
  page="$BUILD_DIR/man/$2.1"
  [ -f "$page" ] || fail "no manual page $page"
  require_tool groff
  warnings=$(groff -ww -z -man "$page" 2>&1) || fail "groff fails on $2.1: $warnings"
  [ -z "$warnings" ] || fail "groff warns on $2.1: $warnings"
  if command -v mandoc >/dev/null; then
    warnings=$(mandoc -Tlint "$page" 2>&1) || fail "mandoc fails on $2.1: $warnings"
    [ -z "$warnings" ] || fail "mandoc warns on $2.1: $warnings"
  else
    echo "mandoc is not installed: only groff checked $2.1"
  fi
  grep -q "^\.TH .*\"tarvo $VERSION\"" "$page" || fail "$2.1 does not name version $VERSION"
  ;;
man-options)
  # Every option that tarvo's usage text lists has its entry in the page.
  require_tool groff
  rendered=$(groff -man -Tascii -P-cbou "$BUILD_DIR/man/tarvo.1" 2>/dev/null)
  options=$(run_target "$TARVO" -h 2>/dev/null | sed -n 's/^\t\(-.\) : .*/\1/p' || true)
  [ -n "$options" ] || fail "tarvo -h lists no options"
  for option in $options; do
    grep -qE "^ {7}(-[^ ,]+, )*$option([ ,]|$)" <<<"$rendered" || fail "tarvo.1 has no entry for $option"
  done
  ;;
package)
  require_tool dpkg-deb
  if [ "$CROSSCOMPILING" = 1 ]; then
    # cpack labels a .deb with the architecture of the machine it runs on.
    echo "SKIP: the packages are checked in native builds only" >&2
    exit 77
  fi
  "$CPACK" --config "$BUILD_DIR/CPackConfig.cmake" -B "$scratch/packages" \
    >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log" >&2; fail "cpack fails"; }
  deb="$scratch/packages/tarvo_${VERSION}_$(dpkg --print-architecture).deb"
  tgz="$scratch/packages/tarvo-$VERSION-Linux.tar.gz"
  [ -f "$deb" ] || fail "no package $deb: $(ls "$scratch/packages")"
  [ -f "$tgz" ] || fail "no archive $tgz: $(ls "$scratch/packages")"

  [ "$(dpkg-deb -f "$deb" Package Version)" = "$(printf 'Package: tarvo\nVersion: %s' "$VERSION")" ] ||
    fail "wrong control fields: $(dpkg-deb -f "$deb")"
  dpkg-deb -f "$deb" Depends | grep -q 'libc6' ||
    fail "the package does not depend on the C library: $(dpkg-deb -f "$deb" Depends)"

  # What the package holds, as dpkg lists it: every file below /usr.
  dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $6 }' | sort >"$scratch/deb.files"
  if grep -v '^\./usr/' "$scratch/deb.files"; then fail "files outside /usr"; fi
  while read -r file; do
    grep -qxF "./usr/$file" "$scratch/deb.files" || fail "not in the package: /usr/$file"
  done < <(expected_files)

  # An unpacked copy runs, and a user's project builds against it.
  dpkg-deb -x "$deb" "$scratch/root"
  cmp -s "$scratch/root/usr/share/doc/tarvo/copyright" "$SOURCE_DIR/LICENSE" ||
    fail "the package's copyright file is not the license"
  run_programs "$scratch/root/usr/bin"
  expect_no_tree_paths "$scratch/root"
  consumer_with_cmake "$scratch/root/usr"

  # The archive holds the same files below its top directory, but for the
  # copyright file of Debian's layout.
  mkdir "$scratch/archive"
  tar -xzf "$tgz" -C "$scratch/archive"
  (cd "$scratch/archive/tarvo-$VERSION-Linux" && find . -type f | sed 's|^\./|./usr/|' | sort) \
    >"$scratch/tgz.files"
  diff <(grep -vxF ./usr/share/doc/tarvo/copyright "$scratch/deb.files") "$scratch/tgz.files" >&2 || fail "the .deb and the .tar.gz differ"
  ;;
*)
  fail "unknown check $check"
  ;;
esac
