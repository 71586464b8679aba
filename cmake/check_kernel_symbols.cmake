# cmake -DNM=<nm> -DOBJECTS=<file listing object files> -DNAMESPACE=<folder>
#       -P check_kernel_symbols.cmake
#
# Fails when a kernel object defines a symbol with external linkage, weak
# ones included, other than a kernel entry point: a function
# tarvo::engines::<NAMESPACE>::<name>(state, data, length) of the kernels' form, or
# (constants, state, data, length) of a CRC family's kernels. The
# compiler's own helpers are identical everywhere and hold no code built
# for the unit: the PC thunks of 32-bit x86, the personality reference of
# exception tables, and the type descriptors (typeinfo) that clang's
# -fsanitize=function emits for every function type.
file(STRINGS ${OBJECTS} objects)
set(entry_point "^tarvo::engines::${NAMESPACE}::[a-z0-9_]+\\(unsigned int, unsigned char const\\*, unsigned (int|long|long long)\\)$")
# The CRC families' kernels take their constants and a 64-bit register too.
set(family_entry_point "^tarvo::engines::${NAMESPACE}::[a-z0-9_]+\\(tarvo::engines::crc_fold_constants const&, unsigned (long|long long), unsigned char const\\*, unsigned (int|long|long long)\\)$")
set(compiler_helper "^(__x86\\.get_pc_thunk\\.[a-z]+|\\.refptr\\..*|DW\\.ref\\.__gxx_personality_v0|typeinfo (name )?for .*)$")
set(found "")
foreach(object IN LISTS objects)
  execute_process(COMMAND ${NM} --defined-only --extern-only --demangle ${object}
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${object}")
  endif()
  string(REPLACE "\n" ";" symbols "${symbols}")
  set(entry_points 0)
  foreach(line IN LISTS symbols)
    # "<value> <type> <name>"; the name may hold spaces.
    if(NOT line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) (.*)$")
      continue()
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    if(name MATCHES "${entry_point}" OR name MATCHES "${family_entry_point}")
      math(EXPR entry_points "${entry_points} + 1")
    elseif(NOT name MATCHES "${compiler_helper}")
      string(APPEND found "  ${object}: ${type} ${name}\n")
    endif()
  endforeach()
  if(entry_points EQUAL 0)
    string(APPEND found "  ${object}: no kernel entry point tarvo::engines::${NAMESPACE}::... found\n")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "Kernel units define symbols other than their entry points:\n${found}")
endif()
list(LENGTH objects count)
message(STATUS "${count} kernel objects define their entry points and nothing else")
