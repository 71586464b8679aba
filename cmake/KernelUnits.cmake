# tarvo_add_kernel_unit(<source> <flag>...)
#
# Adds one CPU-specific kernel unit to the engines library `tarvo_engines`,
# compiled with its instruction-set flags and nothing else getting them. The
# compiler is asked first whether it accepts all the flags (one cached answer
# per set of flags); when it does not, the unit is left out and the engines
# build without that kernel. The unit's presence is told to the engines by
# TARVO_KERNEL_<STEM>, its file name's stem in upper case
# (x86/crc_pclmul.cpp: TARVO_KERNEL_CRC_PCLMUL), which guards its entry
# in the kernel list.

include_guard(GLOBAL)
include(CheckCXXSourceCompiles)

function(tarvo_add_kernel_unit source)
  if(ARGC LESS 2)
    message(FATAL_ERROR "tarvo_add_kernel_unit(${source}): no instruction-set flags given")
  endif()
  set(flags ${ARGN})
  list(JOIN flags " " spaced)
  string(MAKE_C_IDENTIFIER "${spaced}" identifier)
  string(TOUPPER "TARVO_CXX_ACCEPTS${identifier}" accepted)

  set(CMAKE_REQUIRED_FLAGS "${spaced}")
  set(CMAKE_REQUIRED_QUIET ON)
  # A flag may be only warned about: GCC and clang reject an unknown one,
  # but clang ignores a known one that is meant for another processor.
  check_cxx_source_compiles("int main() { return 0; }" ${accepted}
    FAIL_REGEX "[Uu]nrecogni[sz]ed .*option" "unknown argument" "argument unused during compilation")

  if(NOT ${accepted})
    message(STATUS "The compiler does not accept ${spaced}: built without the kernel ${source}")
    return()
  endif()

  cmake_path(GET source STEM stem)
  string(TOUPPER "${stem}" stem)
  cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE path)
  target_sources(tarvo_engines PRIVATE ${path})
  set_source_files_properties(${path} TARGET_DIRECTORY tarvo_engines PROPERTIES COMPILE_OPTIONS "${flags}")
  target_compile_definitions(tarvo_engines PRIVATE TARVO_KERNEL_${stem})
endfunction()
