# Run by cpack on the staged tree of each package before packing it. Each
# Debian package carries, in /usr/share/doc/PACKAGE/, its copyright file in
# the machine-readable format (made from LICENSE, which it replaces) and its
# changelog (made from CHANGELOG). The settings, CPACK_TARVO_*, come from
# cmake/Packaging.cmake.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# copyright: the header, then LICENSE's holder line and its text, each
# line indented by one space and an empty line written as " .".
file(STRINGS "${CPACK_TARVO_LICENSE}" license)
set(text "")
foreach(line IN LISTS license)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(holder "${CMAKE_MATCH_1}")
    set(text "")
  elseif(line STREQUAL "")
    string(APPEND text " .\n")
  else()
    string(APPEND text " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" text "${text}")
set(copyright "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}
Source: ${CPACK_PACKAGE_HOMEPAGE_URL}

Files: *
Copyright: ${holder}
License: Expat

License: Expat
${text}")

include(${CMAKE_CURRENT_LIST_DIR}/ReleaseDate.cmake)

# changelog: each release of CHANGELOG as an entry of the Debian format.
# Its date is the release's, at midnight UTC.
file(STRINGS "${CPACK_TARVO_CHANGELOG}" lines)
set(changelog "")
set(entry_end "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([0-9][^ ]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    string(APPEND changelog "${entry_end}")
    set(version ${CMAKE_MATCH_1})
    tarvo_date_epoch(${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} epoch)
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
    string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
    string(APPEND changelog "${CPACK_PACKAGE_NAME} (${version}) unstable; urgency=medium\n\n")
    set(entry_end "\n -- ${CPACK_PACKAGE_CONTACT}  ${date}\n\n")
  elseif(version AND line MATCHES "^- (.*)$")
    string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(version AND line MATCHES "^  (.*)$")
    string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
string(APPEND changelog "${entry_end}")
string(REGEX REPLACE "\n\n$" "\n" changelog "${changelog}")

# The programs are stripped already (CPACK_STRIP_FILES); as Debian's
# dh_strip does, the compiler's version notes go too (.comment, from the C
# run-time start files, which -fno-ident does not reach).
if(CPACK_STRIP_FILES AND CPACK_TARVO_STRIP)
  file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/programs${CPACK_INSTALL_PREFIX}/${CPACK_TARVO_BINDIR}/*")
  foreach(program IN LISTS programs)
    execute_process(COMMAND "${CPACK_TARVO_STRIP}" --remove-section=.comment "${program}"
      COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endif()

foreach(entry IN LISTS CPACK_TARVO_PACKAGE_DOCS)
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 component)
  list(GET entry 1 docdir)
  set(doc "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${component}${CPACK_INSTALL_PREFIX}/${docdir}")
  file(MAKE_DIRECTORY "${doc}")
  file(WRITE "${doc}/copyright" "${copyright}")
  # The copyright file holds the license: no second copy.
  file(REMOVE "${doc}/LICENSE")
  file(WRITE "${doc}/changelog" "${changelog}")
  # Compressed as Debian policy asks: best compression, no name or time.
  execute_process(COMMAND gzip -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
