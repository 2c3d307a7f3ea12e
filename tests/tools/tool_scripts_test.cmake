# The tools' CMake helpers: on ctest's own help, on a log of the run's kinds of ending, on a
# GoogleTest program's list of its tests.
#   cmake -DSOURCE=<project> -P tests/tools/tool_scripts_test.cmake
cmake_minimum_required(VERSION 3.25)
set(scripts ${SOURCE}/tools/cmake)
set(failures 0)

function(expect what actual expected)
  if(NOT actual STREQUAL expected)
    message(SEND_ERROR "${what}: got '${actual}', wanted '${expected}'")
  endif()
endfunction()

# The first argument ctest has no option for; nothing when it knows every one. Each case is the
# arguments, `|` between them, then `=>` and what must be named.
foreach(case IN ITEMS
        "-L|package|-R|NumberToText=>"
        "-j8|--output-on-failure|--repeat=until-pass:2|-j|3=>"
        "-R|-5|--timeout|60=>"
        "-L|window|--bogus=1|--also=>--bogus=1"
        "--quick=>--quick"
        "-q=>-q"
        "=>")
  string(REPLACE "=>" ";" parts "${case}")
  list(GET parts 0 arguments)
  list(GET parts 1 wanted)
  string(REPLACE "|" "\n" arguments "${arguments}")
  set(ENV{CTEST_ARGUMENTS} "${arguments}")
  execute_process(COMMAND ${CMAKE_COMMAND} -P ${scripts}/CtestOptions.cmake
                  OUTPUT_VARIABLE named OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  expect("exit code for ${case}" "${rc}" 0)
  expect("the option named for ${case}" "${named}" "${wanted}")
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DLOG=${SOURCE}/tests/tools/last-test.log
                        -P ${scripts}/TestSummary.cmake
                OUTPUT_VARIABLE summary OUTPUT_STRIP_TRAILING_WHITESPACE)
expect("the summary" "${summary}"
       "skipped NumberToText.WritesAPointWhateverTheLocale: no de_DE.UTF-8 locale here
skipped web_tools_missing: no emcc on PATH
passed only on its second run: Layouts.OfTwoLayoutsTheOneInUseCounts")
execute_process(COMMAND ${CMAKE_COMMAND} -DLOG=${SOURCE}/no-such.log -P ${scripts}/TestSummary.cmake
                OUTPUT_VARIABLE summary RESULT_VARIABLE rc)
expect("no log at all" "${rc}:${summary}" "0:")

# tools/watch's list of full names, from GoogleTest's list of suites with their tests below them.
execute_process(COMMAND ${CMAKE_COMMAND} -DLIST=${SOURCE}/tests/tools/gtest-list.txt
                        -P ${scripts}/TestNames.cmake
                OUTPUT_VARIABLE names OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
expect("the names" "${rc}:${names}" "0:NumberToText.WritesAPointWhateverTheLocale
NumberToText.KeepsNegativeZero
Ways/Edition2GameOver.ClickOnEnd/0
Ways/Edition2GameOver.ClickOnEnd/1")
execute_process(COMMAND ${CMAKE_COMMAND} -DPROGRAM=${SOURCE}/no-such-program
                        -P ${scripts}/TestNames.cmake
                OUTPUT_VARIABLE names ERROR_QUIET RESULT_VARIABLE rc)
expect("a program that cannot list" "${names}" "")
if(rc EQUAL 0)
  message(SEND_ERROR "a program that cannot list: TestNames.cmake ended with 0")
endif()
