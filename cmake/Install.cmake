# What `cmake --install` puts where, with the directory names of
# GNUInstallDirs, in two components (the two Debian packages of
# cmake/Packaging.cmake):
#   programs     the programs in bin/, their manual pages in share/man/man1/,
#                README and LICENSE in share/doc/tarvo/ (and, in a shared
#                build, libtarvo.so.0, which lunek and skavel load);
#   development  the headers (tarvo.h, the class; tarvo/checksum.h, the
#                checksum functions; tarvo/crc.h, the CRC catalogue and
#                engine) in include/ and the library in lib/,
#                with a CMake package and a pkg-config file for them.

include(CMakePackageConfigHelpers)

set(TARVO_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/tarvo)

if(TARVO_BUILD_PROGRAMS)
  set(tarvo_installed_programs tarvo lunek skavel)
  install(TARGETS ${tarvo_installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)

  # In a shared build, lunek and skavel find libtarvo.so.0 from their own
  # place, in whatever prefix the tree is installed to; in a system prefix
  # the loader finds it without help, and a distribution wants no run path.
  get_target_property(tarvo_library_type tarvo_class TYPE)
  list(FIND CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES "${CMAKE_INSTALL_FULL_LIBDIR}" tarvo_system_libdir)
  if(tarvo_library_type STREQUAL "SHARED_LIBRARY" AND tarvo_system_libdir EQUAL -1 AND NOT WIN32)
    file(RELATIVE_PATH tarvo_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
    if(APPLE)
      set(tarvo_origin @loader_path)
    else()
      set(tarvo_origin $ORIGIN)
    endif()
    set_target_properties(lunek skavel PROPERTIES INSTALL_RPATH "${tarvo_origin}/${tarvo_bin_to_lib}")
  endif()

  # Manual pages: the version and web address come from the project, and
  # each page is compressed as Debian policy asks of installed pages.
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
  install(FILES ${tarvo_manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)

  install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)
endif()

# The class, for other projects: find_package(tarvo) gives the target
# tarvo::tarvo, pkg-config the package tarvo. The engines are inside the
# library (crcclass/CMakeLists.txt), so it is the one file to install.
install(TARGETS tarvo_class EXPORT tarvoTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT programs NAMELINK_COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/crcclass/tarvo.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/crcclass/tarvo/checksum.h ${PROJECT_SOURCE_DIR}/crcclass/tarvo/crc.h
  ${PROJECT_SOURCE_DIR}/crcclass/tarvo/export.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tarvo COMPONENT development)

install(EXPORT tarvoTargets NAMESPACE tarvo::
  DESTINATION ${TARVO_INSTALL_CMAKEDIR} COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/tarvoConfig.cmake.in
  ${PROJECT_BINARY_DIR}/tarvoConfig.cmake
  INSTALL_DESTINATION ${TARVO_INSTALL_CMAKEDIR})
# 0.x: a new minor version may change the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tarvoConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tarvoConfig.cmake
  ${PROJECT_BINARY_DIR}/tarvoConfigVersion.cmake
  DESTINATION ${TARVO_INSTALL_CMAKEDIR} COMPONENT development)

# The .pc file names the prefix it is installed to (cmake --install
# --prefix, cpack), so it is written when it is installed: pkg-config then
# gives plain paths, and leaves out those the compiler searches anyway
# (-I/usr/include).
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(tarvo_pc_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(tarvo_pc_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(tarvo_pc_file "${CMAKE_INSTALL_LIBDIR}/pkgconfig/tarvo.pc")
else()
  set(tarvo_pc_file "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/tarvo.pc")
endif()
# Everything now but the prefix, which stays @CMAKE_INSTALL_PREFIX@ for the
# install script to fill in.
set(tarvo_pc_prefix "@CMAKE_INSTALL_PREFIX@")
configure_file(${PROJECT_SOURCE_DIR}/cmake/tarvo.pc.in ${PROJECT_BINARY_DIR}/tarvo.pc.in @ONLY)
install(CODE "
  set(tarvo_pc \"\$ENV{DESTDIR}${tarvo_pc_file}\")
  message(STATUS \"Installing: \${tarvo_pc}\")
  configure_file(\"${PROJECT_BINARY_DIR}/tarvo.pc.in\" \"\${tarvo_pc}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${tarvo_pc}\")
" COMPONENT development)
