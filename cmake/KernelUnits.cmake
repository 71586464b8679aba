# tarvo_add_kernel_unit(<source> <flag>...)
#
# Adds one CPU-specific kernel unit, named relative to the calling folder, to
# the engines library `tarvo_engines`, compiled with its instruction-set
# flags and nothing else getting them. The compiler is asked first whether
# it accepts all the flags (one cached answer per set of flags); when it does
# not, the unit is left out and the engines build without that kernel.
# TARVO_KERNEL_<STEM>, its file name's stem in upper case
# (x86/crc_pclmul.cpp: TARVO_KERNEL_CRC_PCLMUL), is 1 where the unit was
# built and 0 where not (public, for the tests that read the page):
# TARVO_IF_BUILT (checksum/dispatch.h) keeps its entries in the kernel
# lists or leaves them out.
#
# tarvo_check_kernel_symbols(<folder>)
#
# Where the tests are built: the test KernelUnitsDefineOnlyTheirKernels. A
# unit built with instruction-set flags may define nothing with external
# linkage but its kernels' entry points, tarvo::engines::<folder>::<name>: any other such
# symbol (an inline function or template of a shared header, say) may be the
# copy that the linker keeps for the whole program, vector instructions and
# all. The units are built once more without optimisation, where every
# function that is not inlined stands as a symbol, and nm reads them.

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

  cmake_path(GET source STEM stem)
  string(TOUPPER "${stem}" stem)
  if(NOT ${accepted})
    message(STATUS "The compiler does not accept ${spaced}: built without the kernel ${source}")
    target_compile_definitions(tarvo_engines PUBLIC TARVO_KERNEL_${stem}=0)
    return()
  endif()

  cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE path)
  target_sources(tarvo_engines PRIVATE ${path})
  # Machine code only, even where the build asks for link-time optimisation:
  # the unit's flags would not reach the link's code generation on every
  # processor (on RISC-V, GCC takes the link's -march for every function,
  # and assembly statements of the unit's extensions fail there), and its
  # code could be inlined into code that runs on every CPU. Nothing in a
  # kernel throws: without exception tables (which a sanitizer's build
  # gives some of them) the library needs no C++ run-time for them.
  set_source_files_properties(${path} TARGET_DIRECTORY tarvo_engines PROPERTIES
    COMPILE_OPTIONS "${flags};-fno-lto;$<$<COMPILE_LANG_AND_ID:CXX,GNU,Clang>:-fno-exceptions>")
  target_compile_definitions(tarvo_engines PUBLIC TARVO_KERNEL_${stem}=1)
  if(TARVO_BUILD_TESTS)
    if(NOT TARGET tarvo_kernel_symbols)
      add_library(tarvo_kernel_symbols OBJECT)
      target_include_directories(tarvo_kernel_symbols PRIVATE $<TARGET_PROPERTY:tarvo_engines,INCLUDE_DIRECTORIES>)
      target_compile_definitions(tarvo_kernel_symbols PRIVATE $<TARGET_PROPERTY:tarvo_engines,COMPILE_DEFINITIONS>)
      tarvo_library_code(tarvo_kernel_symbols)
      target_compile_options(tarvo_kernel_symbols PRIVATE -O0)
    endif()
    target_sources(tarvo_kernel_symbols PRIVATE ${path})
    set_source_files_properties(${path} TARGET_DIRECTORY tarvo_kernel_symbols PROPERTIES COMPILE_OPTIONS "${flags}")
  endif()
endfunction()

function(tarvo_check_kernel_symbols folder)
  if(NOT TARGET tarvo_kernel_symbols)
    return()
  endif()
  set(list ${CMAKE_CURRENT_BINARY_DIR}/kernel_objects.txt)
  file(GENERATE OUTPUT ${list} CONTENT "$<JOIN:$<TARGET_OBJECTS:tarvo_kernel_symbols>,\n>\n")
  add_test(NAME KernelUnitsDefineOnlyTheirKernels
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DOBJECTS=${list} -DNAMESPACE=${folder}
            -P ${PROJECT_SOURCE_DIR}/cmake/check_kernel_symbols.cmake)
  set_tests_properties(KernelUnitsDefineOnlyTheirKernels PROPERTIES LABELS engines)
endfunction()
