# Run by cpack after the Debian generator has made its packages
# (CPACK_POST_BUILD_SCRIPTS; CPACK_PACKAGE_FILES lists them). A package of
# programs without its Depends: line installs where they cannot run: such
# a package fails the build instead of reaching anyone.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND dpkg-deb --field "${package}" Package Depends
    OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
  if(fields MATCHES "Package: ${CPACK_TARVO_PROGRAMS_PACKAGE}\n" AND NOT fields MATCHES "Depends: [^\n]")
    file(REMOVE "${package}")
    message(FATAL_ERROR "${package} has no Depends: line (dpkg-shlibdeps found no libraries in the programs); "
      "it has been removed.")
  endif()
endforeach()
