# Makes the Debian package from a plain build of the programs and has lintian judge it: any error
# or warning fails, the informational tags are shown and pass.
# Usage: cmake -DPLAIN_BUILD=<plain build tree> -DOUT=<directory for the .deb> -P CheckPackage.cmake
# An empty PLAIN_BUILD skips: a developer's own tree names no plain build.
cmake_minimum_required(VERSION 3.25)
if(NOT OUT)
  message(FATAL_ERROR "usage: cmake -DPLAIN_BUILD=<plain build tree> -DOUT=<directory> -P CheckPackage.cmake")
endif()
if(NOT PLAIN_BUILD)
  message("SKIPPED: no plain build named (configure with -DTEGULON_PLAIN_BUILD=<dir>, as tools/test does)")
  return()
endif()
foreach(program ZorviksTegulon Tegulon)
  if(NOT EXISTS ${PLAIN_BUILD}/${program})
    message(FATAL_ERROR "${PLAIN_BUILD}/${program} is not built: cmake --build ${PLAIN_BUILD} --target ZorviksTegulon Tegulon")
  endif()
endforeach()
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message(FATAL_ERROR "lintian is missing: run tools/setup")
endif()

file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND cpack -G DEB --config ${PLAIN_BUILD}/CPackConfig.cmake -B ${OUT}
                WORKING_DIRECTORY ${PLAIN_BUILD} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(REMOVE_RECURSE ${OUT}/_CPack_Packages)
file(GLOB debs ${OUT}/tegulon_*.deb)
list(LENGTH debs count)
if(NOT rc EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack in ${PLAIN_BUILD} made ${count} packages (${rc}):\n${out}")
endif()
message(STATUS "package: ${debs}")

# --fail-on makes lintian's exit code the verdict; its tags are printed either way. lintian leaves
# its mldbm-elf-* files behind in TMPDIR: a private one, removed after it.
set(ENV{TMPDIR} ${OUT}/lintian-tmp)
file(MAKE_DIRECTORY $ENV{TMPDIR})
execute_process(COMMAND ${LINTIAN} --fail-on error,warning --info --display-info ${debs}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE $ENV{TMPDIR})
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lintian finds errors or warnings in ${debs} (${rc}):\n${err}")
endif()
message(STATUS "lintian: no error and no warning")
