# Dates of the releases in CHANGELOG, whose entries start with a line
# "VERSION (YYYY-MM-DD)", as seconds since 1970-01-01 00:00 UTC: what
# SOURCE_DATE_EPOCH holds.

include_guard(GLOBAL)

# tarvo_date_epoch(YEAR MONTH DAY RESULT): midnight UTC of that day. The
# days before it by H. Hinnant's days_from_civil, with years that start in
# March. The leading 1 keeps a month or day like 08 decimal.
function(tarvo_date_epoch year month day result)
  math(EXPR month "1${month} - 100")
  math(EXPR day "1${day} - 100")
  math(EXPR year "${year} - (14 - ${month}) / 12")
  math(EXPR era "${year} / 400")
  math(EXPR yoe "${year} - ${era} * 400")
  math(EXPR doy "(153 * ((${month} + 9) % 12) + 2) / 5 + ${day} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR epoch "(${era} * 146097 + ${doe} - 719468) * 86400")
  set(${result} ${epoch} PARENT_SCOPE)
endfunction()

# tarvo_release_epoch(CHANGELOG VERSION RESULT): the date of VERSION's
# entry; an error if CHANGELOG has none.
function(tarvo_release_epoch changelog version result)
  file(STRINGS "${changelog}" lines REGEX "^[0-9][^ ]* \\([0-9-]+\\)$")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$"
       AND CMAKE_MATCH_1 STREQUAL version)
      tarvo_date_epoch(${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} epoch)
      set(${result} ${epoch} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${changelog} has no entry \"${version} (YYYY-MM-DD)\"")
endfunction()
