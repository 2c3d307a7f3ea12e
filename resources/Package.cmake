# The Debian package: both programs with their menu entries, metadata and icon, in one .deb.
# Made by `cpack -G DEB` in a Release build tree; tools/package does it all.
#
# One package, one version: the project's, which is its newest program's. ZorviksTegulon calls
# itself 2.00, so the package is 2.0.0; Tegulon stays at 1.00 inside it and says so in its own
# metadata, and a later 2.0.1 can bring a fix to either program.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tegulon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0)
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
# No Homepage field: the project has no public address yet.
# The libraries come from dpkg-shlibdeps. The labels were laid out for a font Debian does not
# have, so the game draws them in DejaVu Sans Condensed, which only fonts-dejavu-extra has (it
# brings fonts-dejavu-core with it) and nothing else brings in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-extra)
# The Wayland keyboard reaches Qt's display through Qt's private platform interface, which holds
# only for the Qt the programs were built against: Debian's Qt names that version as an ABI.
if(Qt6_VERSION)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", qt6-base-abi (= ${Qt6_VERSION})")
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
