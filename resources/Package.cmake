# The Debian package: both programs with their menu entries, metadata and icon, in one .deb.
# Made by `cpack -G DEB` in a Release build tree; tools/package does it all.
#
# One package, one version: the project's, which is its newest program's. ZorviksTegulon calls
# itself 2.00, so the package is 2.0.0; Tegulon stays at 1.00 inside it and says so in its own
# metadata, and a later 2.0.1 can bring a fix to either program.
#
# The package holds only what the release it is built on can satisfy, so its version names that
# release: 2.0.0~deb13 is 2.0.0 built on Debian 13. The tilde, as in Debian's backports, sorts it
# below a plain 2.0.0, and each release's build below the next release's, so a system upgraded to
# the next release takes that release's build.
include(${CMAKE_CURRENT_LIST_DIR}/DebianRelease.cmake)
set(os_release "")
set(debian_releases "")
if(EXISTS /etc/os-release)
  file(READ /etc/os-release os_release)
endif()
if(EXISTS /usr/share/distro-info/debian.csv)  # distro-info-data, which debootstrap brings
  file(READ /usr/share/distro-info/debian.csv debian_releases)
endif()
tegulon_debian_release("${os_release}" "${debian_releases}" debian_number debian_name)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tegulon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0)
set(CPACK_DEBIAN_PACKAGE_VERSION ${CPACK_PACKAGE_VERSION})
set(TEGULON_PACKAGE_DISTRIBUTION unstable)
if(debian_number)
  string(APPEND CPACK_DEBIAN_PACKAGE_VERSION "~deb${debian_number}")
  set(TEGULON_PACKAGE_DISTRIBUTION ${debian_name})
elseif(debian_name)
  message(STATUS "Debian ${debian_name} has no release number here (distro-info-data is missing): "
                 "the package's version will not name it")
endif()
set(CPACK_PACKAGE_VENDOR "The Tegulon developers")
set(TEGULON_PACKAGE_MAINTAINER "The Tegulon developers <tegulon@users.noreply.github.com>"
    CACHE STRING "Maintainer field of the Debian package: name <address>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TEGULON_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ball-and-paddle brick game in two editions")
set(CPACK_PACKAGE_DESCRIPTION
    "Knock the wall down with the ball, and don't let the ball past the paddle you
steer with the mouse or the keypad. Every brick the ball meets turns from
yellow to orange to red, then falls.

Two programs come in this package:
 * Zorvik's Crazy Tegulon (ZorviksTegulon), the second edition: 168 bricks,
   score, lives, waves, a game-over window, and keys that recolour the wall,
   pause the game and change the ball's speed and size;
 * Tegulon, the first edition: 138 bricks, and the only count kept is your
   misses.
")  # the closing newline keeps CPack from stripping the last line's indent
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The homepage the metadata names, one address for both.
file(READ ${CMAKE_CURRENT_LIST_DIR}/desktop/io.github.tegulon.ZorviksTegulon.metainfo.xml metainfo)
string(REGEX MATCH "<url type=\"homepage\">([^<]*)</url>" _ "${metainfo}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${CMAKE_MATCH_1})
# The libraries come from dpkg-shlibdeps. The labels were laid out for a font Debian does not
# have, so the game draws them in DejaVu Sans Condensed, which only fonts-dejavu-extra has (it
# brings fonts-dejavu-core with it) and nothing else brings in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-extra)
# Where the programs use Qt's private API (its platform interface: the Wayland display and
# window), they hold only with the very Qt they were built against. Debian's Qt names that
# version as a virtual package, provided by its core library's package, whose name changed
# between releases (qt6-base-abi on Debian 12, qt6-base-private-abi from 13): the package depends
# on the one this Qt provides, as Debian's own programs on Qt's private API do.
get_target_property(qt_links tegulon_qt LINK_LIBRARIES)
if("Qt6::GuiPrivate" IN_LIST qt_links)
  get_target_property(qt_core Qt6::Core LOCATION)
  file(REAL_PATH "${qt_core}" qt_core)
  execute_process(COMMAND dpkg-query --search ${qt_core} OUTPUT_VARIABLE qt_core_package
                  RESULT_VARIABLE rc ERROR_QUIET)
  set(qt_abi "")
  if(rc EQUAL 0 AND qt_core_package MATCHES "^([^ ,:]+(:[a-z0-9]+)?): ")
    execute_process(COMMAND dpkg-query --show --showformat=\${Provides} ${CMAKE_MATCH_1}
                    OUTPUT_VARIABLE qt_provides ERROR_QUIET)
    tegulon_qt_private_abi("${qt_provides}" "${Qt6_VERSION}" qt_abi)
  endif()
  if(qt_abi)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${qt_abi}")
  else()
    message(WARNING "${qt_core} comes from no Debian package that names Qt ${Qt6_VERSION}'s private "
                    "ABI: the package will not say that it needs this very Qt")
  endif()
endif()
# Qt's Wayland plugin lets a Wayland desktop scale the window and deliver its input natively;
# without it Qt falls back to XWayland, which works too, so it is recommended, not required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)

# Debian wants a changelog beside the licence, gzipped, its top entry naming this version.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
# gzip -n leaves out the time, so the same sources make the same package.
find_program(TEGULON_GZIP gzip REQUIRED)
execute_process(COMMAND ${TEGULON_GZIP} -9nc ${CMAKE_CURRENT_BINARY_DIR}/changelog
                OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tegulon)
