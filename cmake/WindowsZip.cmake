# The zip for Windows users without a package manager: `cpack` in the
# windows build makes tarvo-VERSION-win64.zip, whose folder of that name
# holds the three programs, README.txt and LICENSE.txt. Its install
# component is left out of a plain `cmake --install`, which lays out the
# usual tree.
#
# README.txt is what a Windows user of the programs reads: the opening of
# README.md, the Windows section of docs/platforms.md and the pages of the
# three programs from README.md. Both texts have Windows line ends (CR LF),
# as Notepad and every other Windows editor expect.

# tarvo_markdown_section(TEXT HEADING RESULT): the section of TEXT that
# starts with the line HEADING (such as "### Windows"), up to the next
# heading of its level or above.
function(tarvo_markdown_section text heading result)
  string(FIND "${text}" "\n${heading}\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "README.md has no section \"${heading}\"")
  endif()
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${text}" ${start} -1 section)
  string(REGEX MATCH "^#+" level "${heading}")
  string(LENGTH "${heading}" heading_length)
  string(SUBSTRING "${section}" ${heading_length} -1 body)
  set(end -1)
  # Headings of this level and above, but the title: "\n## ", "\n### ", ...
  # (a line "# ..." is a comment in a shell example).
  set(marks "##")
  while(TRUE)
    string(FIND "${body}" "\n${marks} " found)
    if(NOT found EQUAL -1 AND (end EQUAL -1 OR found LESS end))
      set(end ${found})
    endif()
    if(marks STREQUAL level)
      break()
    endif()
    string(APPEND marks "#")
  endwhile()
  if(end EQUAL -1)
    set(${result} "${section}\n" PARENT_SCOPE)
  else()
    math(EXPR end "${end} + ${heading_length} + 1")
    string(SUBSTRING "${section}" 0 ${end} section)
    set(${result} "${section}" PARENT_SCOPE)
  endif()
endfunction()

# tarvo_write_crlf(FILE TEXT): TEXT with each line ending in CR LF.
function(tarvo_write_crlf file text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${file}" "${text}")
endfunction()

file(READ ${PROJECT_SOURCE_DIR}/README.md tarvo_readme)
file(READ ${PROJECT_SOURCE_DIR}/docs/platforms.md tarvo_platforms)
# The opening: the title and what the kit is, up to the first section.
string(FIND "${tarvo_readme}" "\n## " tarvo_opening_end)
string(SUBSTRING "${tarvo_readme}" 0 ${tarvo_opening_end} tarvo_windows_readme)
string(APPEND tarvo_windows_readme "\n")
tarvo_markdown_section("${tarvo_platforms}" "## Windows" section)
string(APPEND tarvo_windows_readme "${section}")
foreach(heading IN ITEMS "### tarvo" "### lunek" "### skavel")
  tarvo_markdown_section("${tarvo_readme}" "${heading}" section)
  string(APPEND tarvo_windows_readme "${section}")
endforeach()
file(READ ${PROJECT_SOURCE_DIR}/LICENSE tarvo_license_text)
set(tarvo_zip_texts ${PROJECT_BINARY_DIR}/windows)
tarvo_write_crlf(${tarvo_zip_texts}/README.txt "${tarvo_windows_readme}")
tarvo_write_crlf(${tarvo_zip_texts}/LICENSE.txt "${tarvo_license_text}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS README.md docs/platforms.md LICENSE)

install(TARGETS tarvo lunek skavel RUNTIME DESTINATION . COMPONENT windows_zip EXCLUDE_FROM_ALL)
install(FILES ${tarvo_zip_texts}/README.txt ${tarvo_zip_texts}/LICENSE.txt
  DESTINATION . COMPONENT windows_zip EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL windows_zip)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
