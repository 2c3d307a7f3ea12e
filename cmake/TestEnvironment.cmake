# The settings every test runs with, set by ctest itself, so that any ctest command (the README's
# `ctest --test-dir build/sanitize -L window -j2`, a -R of one test) runs a test as tools/test does:
# ctest reads build/<tree>/TestSettings.cmake before it runs anything, which sets them in its own
# environment for every test it starts, and makes the directories they name.
#   TEGULON_OFFSCREEN_TEST_PROPERTIES  for a test that Qt draws into memory (no display needed):
#       `PROPERTIES ${TEGULON_OFFSCREEN_TEST_PROPERTIES}` (gtest_discover_tests, set_tests_properties)
# (gtest_discover_tests hands a property on as one value only: each property here has one.)

# Any sanitizer report fails the test that produced it. Leaks inside system libraries (fontconfig,
# Qt's plugin loader, D-Bus, GLib, Wayland) are not ours: tools/lsan.supp names them. A program
# built without sanitizers ignores all three.
set(TEGULON_TEST_SETTINGS
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp:print_suppressions=0")
# Qt wants a private runtime directory and makes /tmp/runtime-$USER when there is none: the tests
# get one in the build tree.
set(TEGULON_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/runtime)
list(APPEND TEGULON_TEST_SETTINGS "XDG_RUNTIME_DIR=${TEGULON_TEST_RUNTIME_DIR}")
# What an offscreen test keeps for a person to look at (the pixel tests' pictures of a difference)
# goes to the build tree's tmp/, not /tmp.
set(TEGULON_TEST_TMPDIR ${CMAKE_BINARY_DIR}/tmp)
set(TEGULON_OFFSCREEN_TEST_PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    ENVIRONMENT_MODIFICATION "TMPDIR=set:${TEGULON_TEST_TMPDIR}")

set(settings "# Made by cmake/TestEnvironment.cmake; ctest reads it before it runs a test.\n")
set(exports "")
foreach(setting IN LISTS TEGULON_TEST_SETTINGS)
  string(REGEX REPLACE "^([A-Z_]+)=(.*)$" "\\1" name "${setting}")
  string(REGEX REPLACE "^([A-Z_]+)=(.*)$" "\\2" value "${setting}")
  string(APPEND settings "set(ENV{${name}} [==[${value}]==])\n")
  string(APPEND exports "export ${name}='${value}'\n")
endforeach()
# The runtime directory for its owner alone, as Qt insists; made again after a `rm -rf` of it.
string(APPEND settings
       "file(MAKE_DIRECTORY [==[${TEGULON_TEST_RUNTIME_DIR}]==] [==[${TEGULON_TEST_TMPDIR}]==])\n"
       "file(CHMOD [==[${TEGULON_TEST_RUNTIME_DIR}]==] DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)\n")
file(WRITE ${CMAKE_BINARY_DIR}/TestSettings.cmake "${settings}")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
             ${CMAKE_BINARY_DIR}/TestSettings.cmake)
# The same for a shell: tools/test reads it, so that the test discovery in the build (which runs
# the test programs) sees the settings the tests will.
file(WRITE ${CMAKE_BINARY_DIR}/test-environment.sh "${exports}")
