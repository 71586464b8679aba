# What `cmake --install` puts where, with the directory names of
# GNUInstallDirs: the programs in bin/, the class's header and library in
# include/ and lib/ with a CMake package and a pkg-config file for them, the
# manual pages in share/man/man1/ and README and LICENSE in share/doc/tarvo/.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TARVO_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/tarvo)
# The static libraries that the class's library needs at link time are
# installed beside it, in a directory of their own so that their names cannot
# clash with other packages' libraries.
set(tarvo_private_subdir tarvo)
set(TARVO_INSTALL_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/${tarvo_private_subdir})

# The programs, each with its manual page.
set(tarvo_installed_programs tarvo lunek skavel)
install(TARGETS ${tarvo_installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages: the version and web address come from the project, and each
# page is compressed as Debian policy asks of installed pages.
find_program(TARVO_GZIP gzip)
foreach(page IN LISTS tarvo_installed_programs)
  set(page_source ${PROJECT_SOURCE_DIR}/man/${page}.1)
  set(page_out ${PROJECT_BINARY_DIR}/man/${page}.1)
  configure_file(${page_source} ${page_out} @ONLY)
  if(TARVO_GZIP)
    add_custom_command(OUTPUT ${page_out}.gz
      COMMAND ${TARVO_GZIP} -9nkf ${page_out}
      DEPENDS ${page_out}
      COMMENT "Compressing manual page ${page}.1"
      VERBATIM)
    list(APPEND tarvo_manual_pages ${page_out}.gz)
  else()
    list(APPEND tarvo_manual_pages ${page_out})
  endif()
endforeach()
add_custom_target(tarvo_manual_pages ALL DEPENDS ${tarvo_manual_pages})
install(FILES ${tarvo_manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The project's own library targets that `target` links, directly or through
# one another, in link order. The installed package must carry them all: a
# static library does not hold the code of the libraries it links.
function(tarvo_internal_link_targets target result)
  set(found ${${result}})
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
  foreach(link IN LISTS links interface_links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(NOT TARGET "${link}")
      continue()
    endif()
    get_target_property(aliased ${link} ALIASED_TARGET)
    if(aliased)
      set(link ${aliased})
    endif()
    get_target_property(imported ${link} IMPORTED)
    if(imported OR link IN_LIST found)
      continue()
    endif()
    list(APPEND found ${link})
    tarvo_internal_link_targets(${link} found)
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# Include directories given as paths in the source or build tree mean nothing
# once installed: they stay for the build and are dropped from the package.
function(tarvo_keep_include_dirs_in_build target)
  get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  if(NOT dirs)
    return()
  endif()
  set(kept)
  foreach(dir IN LISTS dirs)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${dir}" NORMALIZE in_source)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${dir}" NORMALIZE in_build)
    if(in_source OR in_build)
      list(APPEND kept "$<BUILD_INTERFACE:${dir}>")
    else()
      list(APPEND kept "${dir}")
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${kept}")
endfunction()

# Users may link the installed archives into shared libraries of their own,
# so their code is position independent. Nothing outside may replace one of
# their functions, so calls between them stay direct and can be inlined, as
# in an executable.
function(tarvo_position_independent target)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANG_AND_ID:CXX,GNU,Clang>:-fno-semantic-interposition>)
endfunction()

# The CRC-32 class, for other projects: find_package(tarvo) gives the target
# tarvo::tarvo, pkg-config the package tarvo.
set_target_properties(tarvo_class PROPERTIES OUTPUT_NAME tarvo EXPORT_NAME tarvo)
tarvo_position_independent(tarvo_class)
target_include_directories(tarvo_class INTERFACE
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
tarvo_keep_include_dirs_in_build(tarvo_class)
install(TARGETS tarvo_class EXPORT tarvoTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/crcclass/tarvo.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(tarvo_private_libs)
set(tarvo_internal_targets)
tarvo_internal_link_targets(tarvo_class tarvo_internal_targets)
foreach(internal IN LISTS tarvo_internal_targets)
  get_target_property(type ${internal} TYPE)
  tarvo_keep_include_dirs_in_build(${internal})
  if(type STREQUAL "STATIC_LIBRARY")
    tarvo_position_independent(${internal})
    string(APPEND tarvo_private_libs
      " \${libdir}/${tarvo_private_subdir}/$<TARGET_FILE_NAME:${internal}>")
  elseif(type STREQUAL "OBJECT_LIBRARY")
    tarvo_position_independent(${internal})
  elseif(NOT type STREQUAL "INTERFACE_LIBRARY")
    message(FATAL_ERROR "tarvo_class links ${internal}, a ${type}: "
      "only static, object and interface libraries can be installed with it")
  endif()
  install(TARGETS ${internal} EXPORT tarvoTargets
    ARCHIVE DESTINATION ${TARVO_INSTALL_PRIVATE_LIBDIR}
    OBJECTS DESTINATION ${TARVO_INSTALL_PRIVATE_LIBDIR}/objects)
endforeach()

add_library(tarvo::tarvo ALIAS tarvo_class)
install(EXPORT tarvoTargets NAMESPACE tarvo::
  DESTINATION ${TARVO_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/tarvoConfig.cmake.in
  ${PROJECT_BINARY_DIR}/tarvoConfig.cmake
  INSTALL_DESTINATION ${TARVO_INSTALL_CMAKEDIR})
# 0.x: a new minor version may change the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tarvoConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tarvoConfig.cmake
  ${PROJECT_BINARY_DIR}/tarvoConfigVersion.cmake
  DESTINATION ${TARVO_INSTALL_CMAKEDIR})

# The .pc file finds the prefix from its own place, so the installed tree
# (and an unpacked package) can be moved.
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(tarvo_pc_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(tarvo_pc_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(tarvo_pc_prefix "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH tarvo_pc_up /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" tarvo_pc_up "${tarvo_pc_up}")
  set(tarvo_pc_prefix "\${pcfiledir}/${tarvo_pc_up}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/tarvo.pc.in
  ${PROJECT_BINARY_DIR}/tarvo.pc.configured @ONLY)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/tarvo.pc
  INPUT ${PROJECT_BINARY_DIR}/tarvo.pc.configured)
install(FILES ${PROJECT_BINARY_DIR}/tarvo.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
