# The Windows programs as their users expect them (mingw-w64):
#   - an application manifest (common/windows/program.manifest): the command
#     line, file names and console bytes in UTF-8, and paths longer than
#     260 characters, on Windows 10 1903 and later;
#   - a version resource with the program's name and description, the
#     kit's version and the copyright notice of the banners;
#   - `*` and `?` in the arguments of tarvo and lunek expanded at start-up
#     (common/windows/wildcards.cpp); skavel takes no file names;
#   - Release builds linked without symbols and debug sections.
enable_language(RC)

set(tarvo_windows_dir ${PROJECT_SOURCE_DIR}/common/windows)
# FILEVERSION and PRODUCTVERSION are four 16-bit words.
set(TARVO_VERSION_WORDS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")

function(tarvo_windows_program target description)
  set(TARVO_PROGRAM ${target})
  set(TARVO_DESCRIPTION "${description}")
  set(TARVO_MANIFEST ${tarvo_windows_dir}/program.manifest)
  set(resources ${PROJECT_BINARY_DIR}/windows/${target}.rc)
  configure_file(${tarvo_windows_dir}/program.rc.in ${resources} @ONLY)
  target_sources(${target} PRIVATE ${resources})
  # windres reads the manifest: a change to it rebuilds the resources.
  set_source_files_properties(${resources} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS ${TARVO_MANIFEST})
  target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
endfunction()

tarvo_windows_program(tarvo "tarvo - CRC-32, Adler-32 and CRC-16 checksums of files")
tarvo_windows_program(lunek "lunek - CRC-32 of files, example of the TARVO class")
tarvo_windows_program(skavel "skavel - CRC-32 of a line typed at its prompt, example of the TARVO class")
target_sources(tarvo PRIVATE ${tarvo_windows_dir}/wildcards.cpp)
target_sources(lunek PRIVATE ${tarvo_windows_dir}/wildcards.cpp)
