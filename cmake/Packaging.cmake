# Debian packages, made by one `cpack` run in the build folder, one for each
# install component: the launcher's (component "launcher", every install()
# that names no component) and, where it is built, the server status
# publisher's (component "server", statuspublisher/). Each holds exactly
# what `cmake --install --component` lays out for it, under /usr, with the
# executables stripped; their debugging symbols go to -dbgsym packages.
# On Windows, cmake/PackagingWindows.cmake instead.
if(WIN32)
  include("${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake")
  return()
endif()

set(CPACK_GENERATOR "DEB")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL launcher)
if(TARGET status_publisher)
  list(APPEND CPACK_COMPONENTS_ALL server)
endif()
set(CPACK_PACKAGE_NAME "${LAUNCHER_PACKAGE_NAME}")
set(CPACK_DEBIAN_LAUNCHER_PACKAGE_NAME "${LAUNCHER_PACKAGE_NAME}")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME "${STATUS_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${LAUNCHER_COMMUNITY_NAME}")
# Each package's description starts with its own summary line. CPack's DEB
# generator would put a package-wide summary above every component's
# description; it leaves out only CPack's default one, which is kept so.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
# Lines of at most 80 characters; CPack indents them for the control file.
set(CPACK_DEBIAN_LAUNCHER_DESCRIPTION "${LAUNCHER_SUMMARY}
The window that players of the ${LAUNCHER_COMMUNITY_NAME} community game
server open before they play. It shows the community's news, marked when
they changed since the last start, and the server's live status page.
One button joins the game server through the Steam client, another opens
the community web site in the browser. The window is in French.")
set(CPACK_DEBIAN_SERVER_DESCRIPTION "\
Game server status publisher for ${LAUNCHER_COMMUNITY_NAME} launchers
A small service for the admins of a ${LAUNCHER_COMMUNITY_NAME} game server. It
asks the game server for its state over UDP every 15 seconds and writes it
to a JSON file that a web server publishes over HTTPS, so that launchers read
the file instead of each asking the game server. The file is rewritten only
when its content changed or once a minute. It comes with a sandboxed systemd
service.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGE_CHECKSUM SHA256)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LAUNCHER_PACKAGE_MAINTAINER}")
# A game's launcher, in the menu's Game category with its manual page in
# section 6: section games, with the executable in /usr/games (see the top
# CMakeLists.txt), as Debian places games.
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
# The publisher is a network service of the server's machine.
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LAUNCHER_COMMUNITY_SITE_URL}")
# dpkg-shlibdeps computes Depends from the linked libraries (Qt WebEngine's
# shlibs also bring in its helper process, libqt6webenginecore6-bin); for
# the publisher, Qt Core and Network alone.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The web view makes Qt's global OpenGL share context through functions that
# Qt GUI exports but declares only in its private headers
# (platform/webview/WebEngineStartup.cpp); they may change with any Qt build.
# So the package depends on exactly the Qt build it was made with, as Qt
# WebEngine's own package does, through the relation that Qt's base package
# (the one holding Qt Core) provides for its build: qt6-base-abi (= 6.4.2) on
# Debian 12, qt6-base-private-abi (= 6.8.2) on Debian 13. It is asked of
# dpkg, from the library this build links.
get_target_property(_qt_core_library Qt6::Core LOCATION)
file(REAL_PATH "${_qt_core_library}" _qt_core_library)
set(LAUNCHER_QT_ABI_RELATION "")
execute_process(COMMAND dpkg-query --search "${_qt_core_library}"
  OUTPUT_VARIABLE _qt_core_owner ERROR_QUIET RESULT_VARIABLE _qt_query)
if(_qt_query EQUAL 0 AND _qt_core_owner MATCHES "^([^:, ]+)")
  execute_process(COMMAND dpkg-query --show --showformat=\${Provides} "${CMAKE_MATCH_1}"
    OUTPUT_VARIABLE _qt_provides ERROR_QUIET RESULT_VARIABLE _qt_query)
  if(_qt_query EQUAL 0 AND _qt_provides MATCHES "(qt6-base-private-abi \\(= [^)]+\\))")
    set(LAUNCHER_QT_ABI_RELATION "${CMAKE_MATCH_1}")
  elseif(_qt_query EQUAL 0 AND _qt_provides MATCHES "(qt6-base-abi \\(= [^)]+\\))")
    set(LAUNCHER_QT_ABI_RELATION "${CMAKE_MATCH_1}")
  endif()
endif()
if(NOT LAUNCHER_QT_ABI_RELATION)
  message(WARNING "No Debian package of ${_qt_core_library} provides a Qt build relation "
    "(qt6-base-private-abi or qt6-base-abi): the Debian package will not be pinned to "
    "this Qt build, although the web view uses Qt's private functions")
endif()
# The window's font (Liberation Sans 2, in place of "MS Sans Serif": in
# fonts-liberation from Debian 13 on, in fonts-liberation2 before),
# xdg-utils: xdg-open hands the game and web addresses to the desktop and
# xdg-mime tells whether Steam is there, so "Jouer", "Site" and the
# provider's link need them; and the Qt build. CPack adds the library
# dependencies to this.
# The publisher uses Qt's public functions only, and needs nothing but its
# libraries.
set(CPACK_DEBIAN_LAUNCHER_PACKAGE_DEPENDS "fonts-liberation (>= 1:2) | fonts-liberation2, xdg-utils")
if(LAUNCHER_QT_ABI_RELATION)
  string(APPEND CPACK_DEBIAN_LAUNCHER_PACKAGE_DEPENDS ", ${LAUNCHER_QT_ABI_RELATION}")
endif()
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "")
# Splits the debugging information off into NAME-dbgsym_VERSION_ARCH.ddeb
# and strips the executables in the main packages.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/FixDebugSymbolsPackage.cmake")

include(CPack)
