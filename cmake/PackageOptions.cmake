# Read by cpack before each generator runs (CPACK_PROJECT_CONFIG_FILE).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# The Debian generator puts the project's one summary before the
# description of every package, unless that summary is CPack's default:
# so each package's description starts with its own synopsis instead.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_DEFAULT_PACKAGE_DESCRIPTION_SUMMARY}")

# The programs' Depends: line is what dpkg-shlibdeps reads from them, and
# cpack finds them with file. Without either it would stop with an error
# that names no package, or make a .deb that depends on nothing; dpkg-deb
# reads the packages back (cmake/DebianCheck.cmake). So stop first, and say
# what to install. The tools are looked for on PATH, as a shell finds them.
set(missing_tools "")
set(missing_packages "")
foreach(tool_and_package IN ITEMS file:file dpkg-shlibdeps:dpkg-dev dpkg-deb:dpkg)
  string(REPLACE ":" ";" tool_and_package "${tool_and_package}")
  list(GET tool_and_package 0 tool)
  list(GET tool_and_package 1 package)
  find_program(tarvo_tool_${tool} ${tool} NO_CACHE NO_CMAKE_SYSTEM_PATH)
  if(NOT tarvo_tool_${tool})
    list(APPEND missing_tools ${tool})
    list(APPEND missing_packages ${package})
  endif()
endforeach()
if(missing_tools)
  list(REMOVE_DUPLICATES missing_packages)
  list(JOIN missing_tools " and " missing_tools)
  list(JOIN missing_packages " " missing_packages)
  # The indented line stays whole, as a command to paste.
  message(FATAL_ERROR "The Debian packages cannot be made without ${missing_tools}, which PATH does not hold. "
    "Install the Debian packages that hold them, then package again:\n"
    "  apt-get install --no-install-recommends ${missing_packages}\n")
endif()
