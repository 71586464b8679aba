# Binary packages of what `cmake --install` installs: `cpack` in the build
# directory makes two Debian packages, one per install component, and one
# .tar.gz of everything; the target package_source makes the source
# archive. `cmake --workflow --preset package` builds them as a
# distribution would (prefix /usr, hardened, stripped).
#   tarvo          the programs, their manual pages, README and copyright;
#   libtarvo-dev   the class and the checksum functions: headers, library,
#                  CMake package and .pc file.

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "the tarvo developers")
set(CPACK_PACKAGE_CONTACT "the tarvo developers <tarvo@tarvo.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_STRIP_FILES ON)
# The archive holds every component, as `cmake --install` does, below usr/
# as in the Debian packages: the .pc file in it names the prefix /usr.
set(CPACK_COMPONENTS_ALL programs development)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME tarvo)
# CPack 3.25 writes no Multi-Arch field; the line after the section's is it.
# The programs serve a system of any architecture.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION "utils\nMulti-Arch: foreign")
# The run-time dependencies (libc, libstdc++) are read from the programs.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "checksums of files: CRC-32, Adler-32 and CRC-16
tarvo prints the CRC-32, Adler-32 or CRC-16 of every file named on its
command line, one line per file, for people at a shell and for scripts.
lunek and skavel, the examples of the CRC-32 class TARVO, print the CRC-32
of files and of a line of text.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libtarvo-dev)
# Every architecture's library in its own folder: all installable at once.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION "libdevel\nMulti-Arch: same")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "CRC-32 class TARVO and checksum functions: static library and headers
The class TARVO computes the CRC-32 of memory blocks, byte strings, open
streams and named files; the functions of tarvo/checksum.h compute and
combine CRC-32, Adler-32 and CRC-16 values of any bytes in memory, both
with the checksum engines of tarvo. This package holds the headers, the
static library libtarvo.a, a CMake package (find_package(tarvo), target
tarvo::tarvo) and a pkg-config file (tarvo).")

# Each Debian package carries its copyright file (machine-readable, in place
# of LICENSE) and its changelog, made from CHANGELOG: cmake/DebianFiles.cmake
# adds them to the staged tree of each package before it is packed.
set(CPACK_TARVO_PACKAGE_DOCS
  "programs=${CMAKE_INSTALL_DATAROOTDIR}/doc/tarvo;development=${CMAKE_INSTALL_DATAROOTDIR}/doc/libtarvo-dev")
set(CPACK_TARVO_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_TARVO_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_TARVO_STRIP ${CMAKE_STRIP})
set(CPACK_TARVO_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianFiles.cmake)
# The tools each .deb needs are checked before packing (PackageOptions.cmake),
# the programs' Depends: line after it (DebianCheck.cmake).
set(CPACK_TARVO_PROGRAMS_PACKAGE ${CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianCheck.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageOptions.cmake)

# The source archive, `cmake --build build --target package_source`:
# tarvo-VERSION.tar.gz of the tree without its build folders and Git's
# files, which FetchContent builds as the README shows.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "^${PROJECT_SOURCE_DIR}/build" "/\\\\.git(/|$)")

include(CPack)
