# Target tarvo_static_analysis: clang-tidy (checks in .clang-tidy) and
# cppcheck over the project's own sources, failing on any finding. Both read
# the compile commands of this build, so they see the same flags as the
# compiler.
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

find_program(TARVO_RUN_CLANG_TIDY NAMES run-clang-tidy run-clang-tidy-14)
find_program(TARVO_CLANG_TIDY NAMES clang-tidy clang-tidy-14)
find_program(TARVO_CPPCHECK cppcheck)

if(TARVO_RUN_CLANG_TIDY AND TARVO_CLANG_TIDY AND TARVO_CPPCHECK)
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  # Only the project's folders, not GoogleTest or generated files.
  set(own_sources "${PROJECT_SOURCE_DIR}/(checksum|crcclass|common|examples|tests|test_support|fuzz|bench)/")
  add_custom_target(tarvo_static_analysis
    COMMAND ${TARVO_RUN_CLANG_TIDY} -quiet -clang-tidy-binary ${TARVO_CLANG_TIDY}
            -p ${PROJECT_BINARY_DIR} -j ${cores} ${own_sources}
    # cppcheck knows none of the compiler's own macros: the x86 kernels need
    # the one of their architecture. Its parser gives up on kernels_test.cpp
    # (internalAstError, a fault of cppcheck 2.10, not a finding), which
    # clang-tidy still covers.
    COMMAND ${TARVO_CPPCHECK} --project=${PROJECT_BINARY_DIR}/compile_commands.json
            --std=c++20 --library=googletest --library=posix
            --enable=warning,performance,portability --inline-suppr
            -D__x86_64__ --suppress=internalAstError:${PROJECT_SOURCE_DIR}/tests/kernels_test.cpp
            --error-exitcode=1 --quiet -i${PROJECT_BINARY_DIR}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "clang-tidy and cppcheck over the sources"
    USES_TERMINAL VERBATIM)
else()
  add_custom_target(tarvo_static_analysis
    COMMAND ${CMAKE_COMMAND} -E echo "tarvo_static_analysis needs clang-tidy (with run-clang-tidy) and cppcheck"
    COMMAND ${CMAKE_COMMAND} -E false)
endif()
