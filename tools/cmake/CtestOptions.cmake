# Prints the first of the arguments that ctest has no option for, and nothing when it knows them
# all: ctest itself passes over an option it does not know and runs every test. An option is known
# when `ctest --help` lists it; -j8 and --name=value count by their names, a negative number is a
# value.
#   CTEST_ARGUMENTS=<the arguments, one a line> cmake -P tools/cmake/CtestOptions.cmake
# (in the environment: cmake would take some of them, -L and -N, for its own on its command line)
#   -DHELP=<file>: read the help from that file instead of asking ctest (the tests do)
cmake_minimum_required(VERSION 3.25)

if(HELP)
  file(READ "${HELP}" help)
else()
  execute_process(COMMAND ctest --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ctest --help failed (${rc})")
  endif()
endif()
string(REGEX MATCHALL "(^|[\n ,])--?[A-Za-z][-A-Za-z]*" found "${help}")
set(known "")
foreach(option IN LISTS found)
  string(REGEX REPLACE "^[\n ,]" "" option "${option}")
  list(APPEND known "${option}")
endforeach()

string(REPLACE "\n" ";" arguments "$ENV{CTEST_ARGUMENTS}")
foreach(arg IN LISTS arguments)
  if(NOT arg MATCHES "^-" OR arg MATCHES "^-[0-9]" OR arg MATCHES "^-j[0-9]+$")
    continue()
  endif()
  string(REGEX REPLACE "=.*$" "" name "${arg}")
  if(NOT name IN_LIST known)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${arg}")
    return()
  endif()
endforeach()
