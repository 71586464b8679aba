#!/usr/bin/env bash
# Checks what `cmake --install` and `cpack` make of the build tree: the files
# and where they land, the programs run from there, a user's project built
# against the installed class with CMake and with pkg-config, the manual
# pages, and the packages; and the kit built as others build it: inside a
# user's project (add_subdirectory, FetchContent), as a shared library, and
# as the packages of `cmake --workflow --preset package`.
#
# Usage: install_test.sh CHECK [ARGUMENT]
# The build's settings come from the environment (tests/install/CMakeLists.txt
# sets them): BUILD_DIR, SOURCE_DIR, CMAKE, CPACK, CTEST, VERSION, LIBDIR (the
# library directory below the prefix), BUILD_TYPE, LIBRARY_TYPE (of libtarvo:
# STATIC_LIBRARY or SHARED_LIBRARY), TARVO (the built program), PROGRAMS (the
# programs built, blank-separated), NM (the toolchain's); and what a user's
# project is built with: CXX, GENERATOR, TOOLCHAIN, BUILD_CXX_FLAGS,
# BUILD_EXE_LINKER_FLAGS, BUILD_SHARED_LINKER_FLAGS, and EMULATOR with
# CROSSCOMPILING (1 or 0) for a build for another processor.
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

# run_programs BINDIR: the programs of BINDIR compute the right values. In a
# shared build they find libtarvo in the library directory beside BINDIR by
# themselves, with no LD_LIBRARY_PATH.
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

# configure_like_build SOURCE BINARY [OPTION...]: configures a project with
# the compiler ($CXX), flags and toolchain of this build.
configure_like_build() {
  local source=$1 binary=$2 toolchain=()
  shift 2
  if [ -n "$TOOLCHAIN" ]; then
    # Packages are on this machine, not below the target's root.
    printf 'include("%s")\nset(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)\n' "$TOOLCHAIN" \
      >"$scratch/toolchain.cmake"
    toolchain=(-DCMAKE_TOOLCHAIN_FILE="$scratch/toolchain.cmake")
  fi
  "$CMAKE" -S "$source" -B "$binary" -G "$GENERATOR" "${toolchain[@]}" \
    -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_CXX_FLAGS="$BUILD_CXX_FLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="$BUILD_EXE_LINKER_FLAGS" \
    -DCMAKE_SHARED_LINKER_FLAGS="$BUILD_SHARED_LINKER_FLAGS" "$@" >"$binary.configure.log" 2>&1 ||
    { cat "$binary.configure.log" >&2; fail "$source does not configure"; }
}

# expect_optimisation BINARY FLAG: every unit of the kit's library (the
# targets tarvo_engines and tarvo_class) in the compile commands of BINARY
# has FLAG as its only optimisation flag.
expect_optimisation() {
  local commands units
  commands=$(grep '"command":' "$1/compile_commands.json" | grep -E -- ' -o CMakeFiles/tarvo_(engines|class)\.dir/')
  units=$(wc -l <<<"$commands")
  [ "$units" -ge 5 ] || fail "$1: too few of the kit's units in the compile commands: $commands"
  [ "$(grep -cE -- " $2( |\$)" <<<"$commands")" = "$units" ] || fail "$1: the kit's units are not all built with $2: $commands"
  if grep -oE -- ' -O[^ ]*' <<<"$commands" | grep -vxF -- " $2"; then
    fail "$1: the kit's units get other optimisation flags than $2"
  fi
}

# build_quietly BINARY [OPTION...]
build_quietly() {
  "$CMAKE" --build "$@" >"$1.build.log" 2>&1 || { cat "$1.build.log" >&2; fail "$1 does not build"; }
}

# consumer_with_cmake PREFIX: the user's project finds the package in PREFIX
# and nowhere else, builds and prints the catalogue values.
consumer_with_cmake() {
  local prefix=$1 build="$scratch/consumer-cmake"
  configure_like_build "$SOURCE_DIR/tests/install/consumer" "$build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
    -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF
  local found
  found=$(sed -n 's/^tarvo_DIR:PATH=//p' "$build/CMakeCache.txt")
  [ "$(realpath "$found")" = "$(realpath "$prefix")/$LIBDIR/cmake/tarvo" ] ||
    fail "the package was found in $found, not in $prefix"
  build_quietly "$build"
  make_inputs
  expect_stdout "cbf43926\n352441c2\t$scratch/data/abc.txt\n00000000\t$scratch/data/none\n" \
    "$build/consumer" "$scratch/data/abc.txt" "$scratch/data/none"
  # The library's values, and the program's own functions return their own.
  expect_stdout 'cbf43926\ncbf43926 091e01de e5cc\n1 2 3 4 5 0 6 7 8 9\n' "$build/clashing"
  rm -rf "$build"
}

# consumer_with_pkg_config PREFIX: the same program, compiled and linked with
# nothing but what the .pc file in PREFIX says (and a run path, for a shared
# libtarvo there). A tree that is not where it was installed to is found
# with the prefix redefined, as pkg-config allows.
consumer_with_pkg_config() {
  require_tool pkg-config
  local prefix=$1 flags
  set -- -Wl,-rpath,"$prefix/$LIBDIR"
  # pkg-config looks in PREFIX and nowhere else.
  pkg_config() {
    PKG_CONFIG_LIBDIR="$prefix/$LIBDIR/pkgconfig" PKG_CONFIG_PATH='' \
      pkg-config --define-variable=prefix="$prefix" "$@"
  }
  flags=$(pkg_config --cflags --libs tarvo) || fail "pkg-config does not find tarvo in $prefix"
  [ "$(pkg_config --modversion tarvo)" = "$VERSION" ] || fail "the .pc file does not give version $VERSION"
  # shellcheck disable=SC2086 # the flags are words
  "$CXX" -std=c++20 -Wall -Wextra -Wpedantic -Werror $BUILD_CXX_FLAGS \
    "$SOURCE_DIR/tests/install/consumer/consumer.cpp" $flags "$@" $BUILD_EXE_LINKER_FLAGS \
    -o "$scratch/consumer" || fail "the consumer does not build with: $flags"
  # shellcheck disable=SC2086
  "$CXX" -std=c++20 -Wall -Wextra -Wpedantic -Werror $BUILD_CXX_FLAGS -shared -fPIC \
    "$SOURCE_DIR/tests/install/consumer/shared.cpp" $flags "$@" $BUILD_SHARED_LINKER_FLAGS \
    -o "$scratch/libconsumer_shared.so" ||
    fail "the class does not link into a shared library with: $flags"
  make_inputs
  expect_stdout "cbf43926\n352441c2\t$scratch/data/abc.txt\n" \
    "$scratch/consumer" "$scratch/data/abc.txt"
}

# expect_pc_paths PCFILE PREFIX: the .pc file names PREFIX as it is, and its
# flags are the plain -I${includedir} and -L${libdir} -ltarvo.
expect_pc_paths() {
  local pc=$1 prefix=$2
  grep -qxF "prefix=$prefix" "$pc" || fail "$pc does not name the prefix $prefix: $(cat "$pc")"
  # shellcheck disable=SC2016 # the .pc file's own variables, not the shell's
  grep -qxF 'Cflags: -I${includedir}' "$pc" || fail "$pc: unexpected Cflags"
  # shellcheck disable=SC2016
  grep -qxF 'Libs: -L${libdir} -ltarvo' "$pc" || fail "$pc: unexpected Libs"
}

# expect_api_symbols LIBRARY: the static or shared LIBRARY defines, for the
# programs linked with it, the names of the class and of namespace tarvo
# and no others. Names that the compiler makes for them (typeinfo, guard
# variables) count as theirs; so do a type descriptor of a function type
# made of the language's own words, numbers (template arguments) and our
# names alone (clang's -fsanitize=function emits them, weak, the same in
# every unit), the PC
# thunks of 32-bit x86, the compiler's own and the same everywhere, and
# AddressSanitizer's indicators of our globals, named after them.
expect_api_symbols() {
  local library=$1 dynamic=() names builtin
  case $library in *.so*) dynamic=(-D) ;; esac
  names=$("${NM:-nm}" "${dynamic[@]}" --defined-only --extern-only -P "$library" | awk 'NF >= 2 { print $1 }' |
    c++filt) || fail "nm cannot read $library"
  grep -q '^TARVO::getFileCRC' <<<"$names" || fail "$library does not define the class: $names"
  grep -q '^tarvo::crc32_combine' <<<"$names" || fail "$library does not define namespace tarvo: $names"
  builtin='unsigned|signed|char|short|int|long|bool|void|float|double|const|volatile|__vector|__int128|wchar_t'
  # A function template's name begins with its return type.
  if sed -E -e 's/^(typeinfo name|typeinfo|vtable|VTT|guard variable) for (TARVO|tarvo)(::|$)/\2\3/' \
    -e "s/^(($builtin)[ *&]*)+ (tarvo::)/\3/" <<<"$names" |
    grep -vE "^(TARVO|tarvo)(::|$)|^typeinfo (name )?for [^A-Za-z_]*(($builtin|(TARVO|tarvo)(::[A-Za-z0-9_]+)*|[0-9]+[ul]*)\b[^A-Za-z_]*)*$|^__x86\.get_pc_thunk\.[a-z]+$|^__odr_asan\._ZN5tarvo"; then
    fail "$library defines the names above besides the class and namespace tarvo"
  fi
}

# The files (and links) every install holds, relative to the prefix.
expected_files() {
  local program
  for program in $PROGRAMS; do
    echo "bin/$program"
    echo "share/man/man1/$program.1.gz"
  done
  echo "share/doc/tarvo/README.md"
  echo "share/doc/tarvo/LICENSE"
  echo "include/tarvo.h"
  echo "include/tarvo/checksum.h"
  echo "include/tarvo/crc.h"
  echo "include/tarvo/export.h"
  if [ "$LIBRARY_TYPE" = SHARED_LIBRARY ]; then
    echo "$LIBDIR/libtarvo.so"
    echo "$LIBDIR/libtarvo.so.0"
    echo "$LIBDIR/libtarvo.so.$VERSION"
  else
    echo "$LIBDIR/libtarvo.a"
  fi
  echo "$LIBDIR/cmake/tarvo/tarvoConfig.cmake"
  echo "$LIBDIR/cmake/tarvo/tarvoConfigVersion.cmake"
  echo "$LIBDIR/cmake/tarvo/tarvoTargets.cmake"
  echo "$LIBDIR/cmake/tarvo/tarvoTargets-${BUILD_TYPE,,}.cmake"
  echo "$LIBDIR/pkgconfig/tarvo.pc"
}

# The files of each Debian package: those of `cmake --install`, split as the
# install components split them (a shared libtarvo.so.0 goes with the
# programs that load it); the copyright file replaces LICENSE, and each
# carries its changelog.
debian_files() {
  local development="^(include/|$LIBDIR/(cmake/|pkgconfig/|libtarvo\.(a|so)$))"
  case $1 in
  tarvo) expected_files | grep -vE "$development" | grep -vxF share/doc/tarvo/LICENSE ;;
  libtarvo-dev) expected_files | grep -E "$development" ;;
  esac
  echo "share/doc/$1/copyright"
  echo "share/doc/$1/changelog.gz"
}

# check_debian_docs ROOT PACKAGE: the copyright file is machine-readable and
# holds the license; the changelog is CHANGELOG's, its latest entry this
# version.
check_debian_docs() {
  local doc=$1/usr/share/doc/$2
  head -1 "$doc/copyright" |
    grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$2: the copyright file is not in the machine-readable format"
  grep -qxF 'License: Expat' "$doc/copyright" || fail "$2: the copyright file names no license"
  grep -qF "$(sed -n 5p "$SOURCE_DIR/LICENSE")" "$doc/copyright" ||
    fail "$2: the copyright file does not hold the license text"
  gzip -dc "$doc/changelog.gz" >"$scratch/changelog"
  [ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$VERSION" ] ||
    fail "$2: the changelog's latest entry is not version $VERSION: $(head -1 "$scratch/changelog")"
  grep -q "^  \* " "$scratch/changelog" || fail "$2: the changelog lists no changes"
}

case $check in
tree)
  prefix="$scratch/prefix"
  install_into "$prefix"
  # These files and no others: one library, holding the class and the engines.
  diff <(expected_files | sort) <(cd "$prefix" && find . \( -type f -o -type l \) -printf '%P\n' | sort) >&2 ||
    fail "the installed files differ from the expected ones"
  expect_pc_paths "$prefix/$LIBDIR/pkgconfig/tarvo.pc" "$prefix"
  for program in $PROGRAMS; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
    gzip -dc "$prefix/share/man/man1/$program.1.gz" | cmp -s - "$BUILD_DIR/man/$program.1" ||
      fail "share/man/man1/$program.1.gz is not the current page"
  done
  expect_no_tree_paths "$prefix"
  if [ "$LIBRARY_TYPE" = SHARED_LIBRARY ]; then
    expect_api_symbols "$prefix/$LIBDIR/libtarvo.so.0"
  else
    expect_api_symbols "$prefix/$LIBDIR/libtarvo.a"
  fi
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
  # A moved tree, with the prefix redefined; and the CMake package, which
  # finds its prefix from its own place.
  mv "$scratch/prefix" "$scratch/moved"
  consumer_with_pkg_config "$scratch/moved"
  consumer_with_cmake "$scratch/moved"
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
  require_tool dpkg-parsechangelog
  if [ "$CROSSCOMPILING" = 1 ]; then
    # cpack labels a .deb with the architecture of the machine it runs on.
    echo "SKIP: the packages are checked in native builds only" >&2
    exit 77
  fi
  "$CPACK" --config "$BUILD_DIR/CPackConfig.cmake" -B "$scratch/packages" \
    >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log" >&2; fail "cpack fails"; }
  arch=$(dpkg --print-architecture)
  tgz="$scratch/packages/tarvo-$VERSION-Linux.tar.gz"
  [ -f "$tgz" ] || fail "no archive $tgz: $(ls "$scratch/packages")"
  for package in tarvo libtarvo-dev; do
    deb="$scratch/packages/${package}_${VERSION}_$arch.deb"
    [ -f "$deb" ] || fail "no package $deb: $(ls "$scratch/packages")"
    [ "$(dpkg-deb -f "$deb" Package Version)" = "$(printf 'Package: %s\nVersion: %s' "$package" "$VERSION")" ] ||
      fail "wrong control fields: $(dpkg-deb -f "$deb")"
    # What the package holds, as dpkg lists it: these files below /usr and
    # no others.
    dpkg-deb -c "$deb" | awk '$1 ~ /^[-l]/ { print $6 }' | sort >"$scratch/$package.files"
    diff <(debian_files $package | sed 's|^|./usr/|' | sort) "$scratch/$package.files" >&2 ||
      fail "$package holds other files than expected"
    dpkg-deb -x "$deb" "$scratch/root"
    check_debian_docs "$scratch/root" $package
  done
  dpkg-deb -f "$scratch/packages/tarvo_${VERSION}_$arch.deb" Depends | grep -q 'libc6' ||
    fail "tarvo does not depend on the C library"

  # Both unpacked in one root: the programs run, and a user's project builds
  # against the class there with CMake and with pkg-config.
  run_programs "$scratch/root/usr/bin"
  expect_no_tree_paths "$scratch/root"
  expect_pc_paths "$scratch/root/usr/$LIBDIR/pkgconfig/tarvo.pc" /usr
  consumer_with_cmake "$scratch/root/usr"
  consumer_with_pkg_config "$scratch/root/usr"

  # The archive holds what `cmake --install` installs, below usr/.
  mkdir "$scratch/archive"
  tar -xzf "$tgz" -C "$scratch/archive"
  diff <(expected_files | sed 's|^|usr/|' | sort) \
    <(cd "$scratch/archive/tarvo-$VERSION-Linux" && find . \( -type f -o -type l \) -printf '%P\n' | sort) >&2 ||
    fail "the .tar.gz holds other files than expected"
  ;;
package-tools)
  # Without the tools that a .deb needs, cpack stops before packing and
  # names the Debian package to install; no .deb is left behind. PATH holds
  # every command of this machine but the one taken out.
  require_tool file
  require_tool dpkg-shlibdeps
  require_tool dpkg-deb
  if [ "$CROSSCOMPILING" = 1 ]; then
    echo "SKIP: the packages are made in native builds only" >&2
    exit 77
  fi
  for case in file:file dpkg-shlibdeps:dpkg-dev dpkg-deb:dpkg; do
    tool=${case%%:*} package=${case#*:}
    rm -rf "$scratch/bin" "$scratch/packages"
    mkdir "$scratch/bin"
    IFS=: read -ra dirs <<<"$PATH"
    for dir in "${dirs[@]}"; do
      [ -d "$dir" ] && find "$dir" -maxdepth 1 \( -type f -o -type l \) -perm -u+x \
        -exec ln -sf -t "$scratch/bin" {} +
    done
    rm -f "$scratch/bin/$tool"
    if PATH="$scratch/bin" "$CPACK" --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$scratch/packages" \
      >"$scratch/cpack.log" 2>&1; then
      fail "cpack made the packages without $tool: $(cat "$scratch/cpack.log")"
    fi
    grep -qE "^ *apt-get install --no-install-recommends $package\$" "$scratch/cpack.log" ||
      fail "without $tool, cpack does not name the package $package: $(cat "$scratch/cpack.log")"
    if find "$scratch/packages" -name '*.deb' 2>/dev/null | grep .; then fail "a .deb made without $tool"; fi
  done
  # A dpkg-shlibdeps that finds nothing: the programs' package would have
  # no Depends: line, and is not made. The link to the real one goes
  # first, or the write would go through it.
  rm -f "$scratch/bin/dpkg-shlibdeps"
  printf '#!/bin/sh\nexit 0\n' >"$scratch/bin/dpkg-shlibdeps"
  chmod +x "$scratch/bin/dpkg-shlibdeps"
  rm -rf "$scratch/packages"
  if PATH="$scratch/bin:$PATH" "$CPACK" --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$scratch/packages" \
    >"$scratch/cpack.log" 2>&1; then
    fail "cpack made the packages with no Depends: $(cat "$scratch/cpack.log")"
  fi
  grep -q 'has no Depends: line' "$scratch/cpack.log" || fail "no word on the missing Depends: $(cat "$scratch/cpack.log")"
  if find "$scratch/packages" -name 'tarvo_*.deb' 2>/dev/null | grep .; then fail "a tarvo .deb without Depends:"; fi
  ;;
lintian)
  # The packages as a distribution takes them: built by the package preset
  # (prefix /usr, multiarch library directory, hardened, stripped,
  # reproducible), and lintian finds nothing, not even the notes on
  # hardening and stripping. Built twice, in two folders and as if on two
  # days (the compiler takes SOURCE_DATE_EPOCH for the day when the build
  # sets none), the packages are the same bytes.
  require_tool dpkg-deb
  require_tool dpkg-architecture
  require_tool lintian
  if [ "$CROSSCOMPILING" = 1 ]; then
    echo "SKIP: the packages are checked in native builds only" >&2
    exit 77
  fi
  for day in 2001-09-09 2017-07-14; do
    # As `cmake --workflow --preset package` runs from a shell: with the
    # system's compiler, not this build's (CTest passes it on in CXX).
    export SOURCE_DATE_EPOCH
    SOURCE_DATE_EPOCH=$(date -u -d "$day" +%s)
    build="$scratch/build-$day"
    env -u CXX "$CMAKE" -S "$SOURCE_DIR" --preset package -B "$build" >"$build.configure.log" 2>&1 ||
      { cat "$build.configure.log" >&2; fail "the package preset does not configure"; }
    build_quietly "$build" -j 4
    "$CPACK" --config "$build/CPackConfig.cmake" -B "$scratch/packages-$day" \
      >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log" >&2; fail "cpack fails"; }
  done
  unset SOURCE_DATE_EPOCH
  packages="$scratch/packages-2001-09-09"
  for package in "$packages"/*.deb "$packages"/*.tar.gz; do
    cmp "$package" "$scratch/packages-2017-07-14/${package##*/}" ||
      fail "${package##*/} differs between two builds"
  done
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  debs=("$packages/tarvo_${VERSION}_"*.deb "$packages/libtarvo-dev_${VERSION}_"*.deb)
  [ "$(dpkg-deb -f "${debs[0]}" Multi-Arch)" = foreign ] || fail "tarvo is not Multi-Arch: foreign"
  [ "$(dpkg-deb -f "${debs[1]}" Multi-Arch)" = same ] || fail "libtarvo-dev is not Multi-Arch: same"
  dpkg-deb -c "${debs[1]}" >"$scratch/dev.files"
  grep -q "\./usr/lib/$multiarch/libtarvo\.a$" "$scratch/dev.files" ||
    fail "libtarvo.a is not in /usr/lib/$multiarch"
  dpkg-deb -x "${debs[1]}" "$scratch/root"
  expect_pc_paths "$scratch/root/usr/lib/$multiarch/pkgconfig/tarvo.pc" /usr
  lintian --fail-on error,warning,info --display-info "${debs[@]}" >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log" >&2; fail "lintian reports the above"; }
  ;;
guest)
  # The kit inside a user's project: it builds the class and nothing of
  # its own tests, options or packaging reaches the project. GoogleTest is
  # made unavailable, and the project sets no build type. The project's
  # strict warnings and -Werror hold for the kit's sources too: with g++
  # and, taken as a subdirectory of a native build, with clang++ as well.
  how=$2
  guest="$scratch/guest"
  if [ "$how" = subdirectory ]; then
    take=(-DGUEST_TARVO_SOURCE_DIR="$SOURCE_DIR")
    if [ "$CROSSCOMPILING" = 0 ] && [ -z "$BUILD_CXX_FLAGS" ] && command -v clang++ >/dev/null; then
      CXX=clang++
    fi
  else
    # The source archive of `cmake --build build --target package_source`.
    "$CPACK" --config "$BUILD_DIR/CPackSourceConfig.cmake" -B "$scratch/source" \
      >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log" >&2; fail "cpack makes no source archive"; }
    archive="$scratch/source/tarvo-$VERSION.tar.gz"
    [ -f "$archive" ] || fail "no source archive $archive: $(ls "$scratch/source")"
    take=(-DGUEST_TARVO_ARCHIVE="$archive")
  fi
  configure_like_build "$SOURCE_DIR/tests/install/guest" "$guest" "${take[@]}" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
  cache=$guest/CMakeCache.txt
  grep -qxE 'CMAKE_BUILD_TYPE:STRING=' "$cache" ||
    fail "the guest's build type is set: $(grep '^CMAKE_BUILD_TYPE' "$cache")"
  if grep -q '^GTest_DIR' "$cache"; then fail "GoogleTest was looked for"; fi
  grep -qxF 'set(CPACK_PACKAGE_NAME "guest")' "$guest/CPackConfig.cmake" ||
    fail "the guest's package name is not its own: $(grep 'CPACK_PACKAGE_NAME ' "$guest/CPackConfig.cmake")"
  if grep -v '^tarvo_' "$guest/tarvo-targets.txt"; then fail "targets of the kit without the tarvo_ prefix"; fi
  # The guest's code is compiled with its own warning flags, once.
  command=$(grep -B1 '"file": ".*consumer\.cpp"' "$guest/compile_commands.json" | head -1)
  if [ -n "$BUILD_CXX_FLAGS" ]; then command=${command//"$BUILD_CXX_FLAGS"/}; fi
  [ "$(grep -oE -- '-W(all|extra|pedantic)( |$)' <<<"$command" | wc -l)" = 3 ] ||
    fail "the kit's warning flags reach the guest's own code: $command"
  # With no build type and no -O of the guest's, the engines, their kernels
  # and the class are optimised all the same, and nothing of the guest's
  # own is; an -O of the guest's is the one they get.
  if ! grep -qE -- '(^| )-O' <<<"$BUILD_CXX_FLAGS"; then
    expect_optimisation "$guest" -O2
    [[ ! $command =~ \ -O ]] || fail "the kit's -O2 reaches the guest's own code: $command"
    configure_like_build "$SOURCE_DIR/tests/install/guest" "$guest-O1" "${take[@]}" \
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_CXX_FLAGS="$BUILD_CXX_FLAGS -O1"
    expect_optimisation "$guest-O1" -O1
  fi

  build_quietly "$guest" -j 4
  # The guest's program is where the guest puts it, and runs.
  expect_stdout 'cbf43926\n' "$guest/guest"
  "$CTEST" --test-dir "$guest" -N >"$scratch/tests.txt"
  diff <(sed -n 's/^ *Test *#[0-9]*: //p' "$scratch/tests.txt") <(echo guest_runs) >&2 ||
    fail "the guest lists other tests than its own"
  "$CMAKE" --install "$guest" --prefix "$scratch/installed" >/dev/null
  diff <(cd "$scratch/installed" && find . \( -type f -o -type l \) -printf '%P\n') <(echo bin/guest) >&2 ||
    fail "the guest installs files of the kit"

  # The guest asks for the kit's tests with GoogleTest built from source:
  # the guest's own settings of GoogleTest's options stay as they are.
  if [ "$how" = subdirectory ] && [ -d /usr/src/googletest ]; then
    configure_like_build "$SOURCE_DIR/tests/install/guest" "$guest-tests" "${take[@]}" \
      -DTARVO_BUILD_PROGRAMS=ON -DTARVO_BUILD_TESTS=ON -DTARVO_GTEST_SOURCE_DIR=/usr/src/googletest \
      -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
    for option in BUILD_GMOCK INSTALL_GTEST; do
      grep -qxE "$option:[A-Z]+=ON" "$guest-tests/CMakeCache.txt" ||
        fail "the kit changed the guest's $option: $(grep "^$option:" "$guest-tests/CMakeCache.txt")"
    done
  fi
  ;;
kernel-flags)
  # A compiler that refuses an instruction-set flag: the kernels that need
  # it are left out, and the library builds, links and computes without
  # them. The compiler here refuses -mvpclmulqdq, which all the wider CRC
  # kernels need; the 128-bit ones stay.
  case $("$CXX" -dumpmachine) in
  x86_64-*) ;;
  *) echo "SKIP: the x86-64 kernels are built for x86-64 only" >&2; exit 77 ;;
  esac
  cat >"$scratch/c++" <<EOF
#!/bin/sh
for flag; do
  if [ "\$flag" = -mvpclmulqdq ]; then
    echo "c++: error: unrecognized command-line option '-mvpclmulqdq'" >&2
    exit 1
  fi
done
exec "$CXX" "\$@"
EOF
  chmod +x "$scratch/c++"
  CXX="$scratch/c++" configure_like_build "$SOURCE_DIR" "$scratch/build" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF -DTARVO_BUILD_PROGRAMS=OFF -DTARVO_BUILD_BENCHMARKS=OFF
  grep -q 'does not accept .*-mvpclmulqdq.*crc_family_vpclmul' "$scratch/build.configure.log" ||
    fail "the refused flag is not reported: $(grep -i accept "$scratch/build.configure.log")"
  build_quietly "$scratch/build" -j 4
  "$CMAKE" --install "$scratch/build" --prefix "$scratch/prefix" >/dev/null
  "${NM:-nm}" -C "$scratch/prefix/$LIBDIR/libtarvo.a" >"$scratch/symbols"
  if grep vpclmul "$scratch/symbols"; then fail "kernels built without their flags"; fi
  grep -v vpclmul "$scratch/symbols" | grep pclmul >/dev/null || fail "the kernels the compiler can build are missing"
  consumer_with_cmake "$scratch/prefix"
  ;;
top-level)
  # Top level with BUILD_TESTING off: no test, no unused variable, and
  # the kit's default build type.
  "$CMAKE" -S "$SOURCE_DIR" -B "$scratch/build" -G "$GENERATOR" -DBUILD_TESTING=OFF \
    >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log" >&2; fail "does not configure"; }
  if grep -A3 'not used by the project' "$scratch/configure.log"; then fail "unused variables"; fi
  grep -qxF 'CMAKE_BUILD_TYPE:STRING=Release' "$scratch/build/CMakeCache.txt" || fail "no default build type"
  if grep -q '^GTest_DIR' "$scratch/build/CMakeCache.txt"; then fail "GoogleTest was looked for"; fi
  "$CTEST" --test-dir "$scratch/build" -N | grep -qxF 'Total Tests: 0' || fail "tests are defined"
  ;;
shared)
  # BUILD_SHARED_LIBS=ON: libtarvo.so.0, which exports the class and
  # namespace tarvo alone, a user's project built against it with CMake and
  # with pkg-config, and the programs run from the prefix.
  # The library as it ships: this build's compiler and toolchain, but not
  # its flags, whose sanitizers add symbols of their own; the user's
  # project is built with them.
  BUILD_CXX_FLAGS='' BUILD_EXE_LINKER_FLAGS='' BUILD_SHARED_LINKER_FLAGS='' \
    configure_like_build "$SOURCE_DIR" "$scratch/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
      -DBUILD_TESTING=OFF -DTARVO_BUILD_BENCHMARKS=OFF
  build_quietly "$scratch/build" -j 4
  prefix="$scratch/prefix"
  "$CMAKE" --install "$scratch/build" --prefix "$prefix" >/dev/null
  lib="$prefix/$LIBDIR"
  if [ ! -L "$lib/libtarvo.so" ] || [ ! -L "$lib/libtarvo.so.0" ] || [ ! -f "$lib/libtarvo.so.$VERSION" ]; then
    fail "no libtarvo.so, libtarvo.so.0 and libtarvo.so.$VERSION: $(ls "$lib")"
  fi
  [ ! -e "$lib/libtarvo.a" ] || fail "a static library besides the shared one"
  soname=$(readelf -dW "$lib/libtarvo.so.0" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [ "$soname" = libtarvo.so.0 ] || fail "SONAME is '$soname', not libtarvo.so.0"
  expect_api_symbols "$lib/libtarvo.so.0"
  consumer_with_cmake "$prefix"
  consumer_with_pkg_config "$prefix"
  # The programs, installed to a fresh prefix, find the library there.
  run_programs "$prefix/bin"
  ;;
lto)
  # Built with link-time optimisation, as distributions build packages:
  # the archive then holds GCC's intermediate code beside the machine code
  # (-ffat-lto-objects), and still defines the class's and namespace
  # tarvo's names alone. A program with names of its own that the engines use or used
  # links against it, with -flto and without, and gets the library's values
  # and its own; so does the kit taken into a project that turns on
  # CMAKE_INTERPROCEDURAL_OPTIMIZATION.
  "$CXX" --version | grep -q 'Free Software Foundation' || { echo "SKIP: the flags are GCC's" >&2; exit 77; }
  BUILD_CXX_FLAGS='' BUILD_EXE_LINKER_FLAGS='' BUILD_SHARED_LINKER_FLAGS='' \
    configure_like_build "$SOURCE_DIR" "$scratch/build" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_FLAGS="-flto=auto -ffat-lto-objects" -DBUILD_TESTING=OFF -DTARVO_BUILD_PROGRAMS=OFF \
      -DTARVO_BUILD_BENCHMARKS=OFF
  build_quietly "$scratch/build" -j 4
  "$CMAKE" --install "$scratch/build" --prefix "$scratch/prefix" >/dev/null
  expect_api_symbols "$scratch/prefix/$LIBDIR/libtarvo.a"
  for flags in "" -flto=auto; do
    BUILD_CXX_FLAGS="$BUILD_CXX_FLAGS $flags" BUILD_EXE_LINKER_FLAGS="$BUILD_EXE_LINKER_FLAGS $flags" \
      consumer_with_cmake "$scratch/prefix"
  done
  guest="$scratch/guest"
  configure_like_build "$SOURCE_DIR/tests/install/guest" "$guest" -DGUEST_TARVO_SOURCE_DIR="$SOURCE_DIR" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON -DCMAKE_BUILD_TYPE=Release
  build_quietly "$guest" -j 4
  expect_stdout 'cbf43926\ncbf43926 091e01de e5cc\n1 2 3 4 5 0 6 7 8 9\n' "$guest/guest_clashing"
  ;;
*)
  fail "unknown check $check"
  ;;
esac
