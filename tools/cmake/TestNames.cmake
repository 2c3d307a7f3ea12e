# The full names of a GoogleTest program's tests that a filter matches (Suite.Name,
# Prefix/Suite.Name/N), one a line: `--gtest_list_tests` names each suite on a line of its own,
# its tests indented below it, either perhaps followed by a comment on its parameter.
#   cmake -DPROGRAM=build/watch/window_tests -DFILTER='Ways/*' -P tools/cmake/TestNames.cmake
#   -DLIST=<file>: read the list from that file instead of asking the program (the tests do)
cmake_minimum_required(VERSION 3.25)

if(LIST)
  file(READ "${LIST}" listed)
else()
  if(NOT DEFINED FILTER)
    set(FILTER "*")
  endif()
  execute_process(COMMAND "${PROGRAM}" --gtest_list_tests "--gtest_filter=${FILTER}"
                  OUTPUT_VARIABLE listed RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${rc})")
  endif()
endif()
string(REPLACE ";" "\\;" listed "${listed}")
string(REPLACE "\n" ";" lines "${listed}")
set(suite "")
set(names "")
foreach(line IN LISTS lines)
  if(line MATCHES "^  ([^ ]+)")
    list(APPEND names "${suite}${CMAKE_MATCH_1}")
  elseif(line MATCHES "^([^ ]+)")
    set(suite "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(names)
  list(JOIN names "\n" names)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${names}")
endif()
