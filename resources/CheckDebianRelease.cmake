# The release and Qt ABI that the package takes from the machine it is built on, for each release
# Debian has it on: the os-release files and Qt's Provides fields as Debian 12, 13 and testing
# write them, and machines that are not Debian.
# Usage: cmake -P CheckDebianRelease.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/DebianRelease.cmake)

set(failures "")
macro(expect what got want)
  if(NOT "${got}" STREQUAL "${want}")
    string(APPEND failures "\n  ${what}: '${got}', not '${want}'")
  endif()
endmacro()

set(releases "version,codename,series,created,release,eol
12,Bookworm,bookworm,2021-08-14,2023-06-10,2026-06-10
13,Trixie,trixie,2023-06-10,2025-08-09,2028-08-09
14,Forky,forky,2025-08-09
,Sid,sid,1993-08-16
")
set(bookworm "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\nVERSION_CODENAME=bookworm\nID=debian\n")
set(trixie "PRETTY_NAME=\"Debian GNU/Linux 13 (trixie)\"\nVERSION_ID=\"13\"\nVERSION_CODENAME=trixie\nDEBIAN_VERSION_FULL=13.8\nID=debian\n")
set(forky "PRETTY_NAME=\"Debian GNU/Linux forky/sid\"\nNAME=\"Debian GNU/Linux\"\nVERSION_CODENAME=forky\nID=debian\n")
set(sid "PRETTY_NAME=\"Debian GNU/Linux trixie/sid\"\nVERSION_CODENAME=sid\nID=debian\n")
set(ubuntu "NAME=\"Ubuntu\"\nVERSION_ID=\"24.04\"\nVERSION_CODENAME=noble\nID=ubuntu\nID_LIKE=debian\n")

# <os-release> <releases table> <number> <name>
foreach(case "bookworm;releases;12;bookworm" "trixie;releases;13;trixie"
             "forky;releases;14;forky" "forky;no_table;;forky" "sid;releases;;sid"
             "ubuntu;releases;;" "no_file;releases;;")
  list(GET case 0 os)
  list(GET case 1 table)
  list(GET case 2 number)
  list(GET case 3 name)
  tegulon_debian_release("${${os}}" "${${table}}" got_number got_name)
  expect("${os} (${table}): number" "${got_number}" "${number}")
  expect("${os} (${table}): name" "${got_name}" "${name}")
endforeach()

# <Provides> | <Qt version> | <dependency>
foreach(case "qt6-base-abi (= 6.4.2)|6.4.2|qt6-base-abi (= 6.4.2)"
             "libqt6core6 (= 6.8.2+dfsg-9+deb13u2), qt6-base-private-abi (= 6.8.2)|6.8.2|qt6-base-private-abi (= 6.8.2)"
             "libqt6core6 (= 6.11.2+dfsg-5), qt6-base-private-abi (= 6.11.2)|6.11.2|qt6-base-private-abi (= 6.11.2)"
             "libqt6core6 (= 6.11.2+dfsg-5), qt6-base-private-abi (= 6.11.2)|6.11.20|"
             "qt6-base-abi (= 6.4.2)|6.4|"
             "|6.8.2|")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 provides)
  list(GET case 1 version)
  list(GET case 2 want)
  tegulon_qt_private_abi("${provides}" "${version}" got)
  expect("Qt ${version} providing '${provides}'" "${got}" "${want}")
endforeach()

if(failures)
  message(FATAL_ERROR "the release or Qt ABI read wrongly:${failures}")
endif()
message(STATUS "every release and Qt ABI read as Debian writes them")
