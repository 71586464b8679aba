# Read by cpack before each generator runs (CPACK_PROJECT_CONFIG_FILE).
# The Debian generator puts the project's one summary before the
# description of every package, unless that summary is CPack's default:
# so each package's description starts with its own synopsis instead.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_DEFAULT_PACKAGE_DESCRIPTION_SUMMARY}")
endif()
