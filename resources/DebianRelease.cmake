# What the package takes from the Debian release it is built on: the release's number and name,
# and the form in which that release's Qt names its private ABI. Pure functions of the texts
# handed in, so that one test covers every release (CheckDebianRelease.cmake).

# tegulon_debian_release(<os-release text> <distro-info debian.csv text> <number var> <name var>)
# The number and code name of the Debian release (13 and trixie), or empty off Debian. Testing and
# unstable carry no VERSION_ID: their number comes from distro-info-data's table of releases.
function(tegulon_debian_release os_release releases number_var name_var)
  set(number "")
  set(name "")
  string(REGEX MATCH "(^|\n)ID=\"?([a-z0-9._-]*)" _ "${os_release}")
  if(CMAKE_MATCH_2 STREQUAL "debian")
    string(REGEX MATCH "(^|\n)VERSION_CODENAME=\"?([a-z]*)" _ "${os_release}")
    set(name ${CMAKE_MATCH_2})
    string(REGEX MATCH "(^|\n)VERSION_ID=\"?([0-9]+)" _ "${os_release}")
    set(number ${CMAKE_MATCH_2})
    if(NOT number AND name)
      string(REGEX MATCH "(^|\n)([0-9]+),[^,\n]*,${name}," _ "${releases}")
      set(number ${CMAKE_MATCH_2})
    endif()
  endif()
  set(${number_var} "${number}" PARENT_SCOPE)
  set(${name_var} "${name}" PARENT_SCOPE)
endfunction()

# tegulon_qt_private_abi(<Provides field of Qt's core library package> <Qt version> <var>)
# The virtual package that stands for the private ABI of this very Qt, as Debian's own programs
# on private API depend on it: qt6-base-abi up to Debian 12, qt6-base-private-abi from 13.
# Empty when the package provides none for this version (a Qt that is not Debian's).
function(tegulon_qt_private_abi provides version var)
  set(abi "")
  string(REPLACE "." "\\." version_pattern "${version}")
  if(provides MATCHES "(^|[ ,])(qt6-base(-private)?-abi) \\(= ${version_pattern}\\)")
    set(abi "${CMAKE_MATCH_2} (= ${version})")
  endif()
  set(${var} "${abi}" PARENT_SCOPE)
endfunction()
