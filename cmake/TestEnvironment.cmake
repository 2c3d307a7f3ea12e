# The settings every test runs with, as ctest properties, so that any ctest command (the README's
# `ctest --test-dir build/sanitize -L window -j2`, a -R of one test) runs a test as tools/test does.
#   TEGULON_TEST_ENVIRONMENT           for every test: sanitizer verdicts and a private runtime dir
#   TEGULON_OFFSCREEN_TEST_ENVIRONMENT the same, drawn into memory by Qt (no display needed)
# Add tests with `PROPERTIES ENVIRONMENT "${TEGULON_TEST_ENVIRONMENT}"` (gtest_discover_tests) or
# `set_tests_properties(... ENVIRONMENT "${TEGULON_TEST_ENVIRONMENT}")`.

# Any sanitizer report fails the test that produced it. Leaks inside system libraries (fontconfig,
# Qt's plugin loader, D-Bus, GLib, Wayland) are not ours: tools/lsan.supp names them. A program
# built without sanitizers ignores all three.
set(TEGULON_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp:print_suppressions=0")

# Qt wants a private runtime directory and makes /tmp/runtime-$USER when there is none: the tests
# get one in the build tree, and files a test keeps for a person to look at (the pixel tests'
# pictures of a difference) go to the build tree's tmp/, not /tmp.
set(TEGULON_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/runtime)
set(TEGULON_TEST_TMPDIR ${CMAKE_BINARY_DIR}/tmp)
list(APPEND TEGULON_TEST_ENVIRONMENT "XDG_RUNTIME_DIR=${TEGULON_TEST_RUNTIME_DIR}")
set(TEGULON_OFFSCREEN_TEST_ENVIRONMENT ${TEGULON_TEST_ENVIRONMENT} "QT_QPA_PLATFORM=offscreen"
    "TMPDIR=${TEGULON_TEST_TMPDIR}")

# ctest reads this before it runs anything: the directories are made there (and again after a
# `rm -rf` of them), the runtime one for its owner alone, as Qt insists.
file(WRITE ${CMAKE_BINARY_DIR}/TestDirectories.cmake
     "file(MAKE_DIRECTORY \"${TEGULON_TEST_RUNTIME_DIR}\" \"${TEGULON_TEST_TMPDIR}\")\n"
     "file(CHMOD \"${TEGULON_TEST_RUNTIME_DIR}\" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)\n")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
             ${CMAKE_BINARY_DIR}/TestDirectories.cmake)
# The same for a shell: tools/test reads it, so that the test discovery in the build (which runs
# the test programs) sees the settings the tests will.
set(exports "")
foreach(setting IN LISTS TEGULON_OFFSCREEN_TEST_ENVIRONMENT)
  string(REGEX REPLACE "^([A-Z_]+)=(.*)$" "export \\1='\\2'\n" line "${setting}")
  string(APPEND exports "${line}")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/test-environment.sh "${exports}")
