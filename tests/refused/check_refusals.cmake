# cmake -DCXX=<compiler> -DINCLUDE=<folder of tarvo/> -DCASES=<folder>
#       -DPOINTER_BYTES=<4 or 8> -P check_refusals.cmake
#
# Compiles each case of CASES (syntax only) with the C++ level its first
# line names, "// C++NN "PATTERN"": a case with a pattern must fail with a
# message that matches it, one with an empty pattern must compile. A first
# line that ends in "64-bit" names a case that holds only where pointers,
# and sizes, have 64 bits.
file(GLOB cases ${CASES}/*.cpp)
set(failed "")
foreach(case IN LISTS cases)
  file(STRINGS ${case} first LIMIT_COUNT 1)
  if(NOT first MATCHES "^// C\\+\\+([0-9]+) \"(.*)\"( 64-bit)?$")
    message(FATAL_ERROR "${case}: the first line names no C++ level and pattern")
  endif()
  set(level ${CMAKE_MATCH_1})
  set(pattern "${CMAKE_MATCH_2}")
  if(CMAKE_MATCH_3 AND NOT POINTER_BYTES EQUAL 8)
    message(STATUS "${case} holds for 64-bit sizes only")
    continue()
  endif()
  execute_process(COMMAND ${CXX} -std=c++${level} -fsyntax-only -I${INCLUDE} ${case}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  cmake_path(GET case FILENAME name)
  if(pattern STREQUAL "")
    if(NOT status EQUAL 0)
      string(APPEND failed "${name} does not compile:\n${output}\n")
    endif()
  elseif(status EQUAL 0)
    string(APPEND failed "${name} compiles, but must not\n")
  elseif(NOT output MATCHES "${pattern}")
    string(APPEND failed "${name} fails, but not with \"${pattern}\":\n${output}\n")
  else()
    message(STATUS "${name} is refused as it should be")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
