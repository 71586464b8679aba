# Run by cpack on the staged tree of each package before packing it: a
# Debian package carries its license as /usr/share/doc/PACKAGE/copyright.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(doc "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_TARVO_DOCDIR}")
  file(COPY_FILE "${doc}/LICENSE" "${doc}/copyright" ONLY_IF_DIFFERENT)
endif()
