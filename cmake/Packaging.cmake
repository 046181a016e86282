# Debian package of the launcher, made by `cpack` in the build folder. It
# holds exactly what `cmake --install` lays out, under /usr, with the
# executable stripped; its debugging symbols go to a -dbgsym package.
# On Windows, cmake/PackagingWindows.cmake instead.
if(WIN32)
  include("${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake")
  return()
endif()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${LAUNCHER_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${LAUNCHER_COMMUNITY_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${LAUNCHER_SUMMARY}")
# Lines of at most 80 characters; CPack indents them for the control file.
set(CPACK_PACKAGE_DESCRIPTION "\
The window that players of the ${LAUNCHER_COMMUNITY_NAME} community game
server open before they play. It shows the community's news, marked when
they changed since the last start, and the server's live status page.
One button joins the game server through the Steam client, another opens
the community web site in the browser. The window is in French.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGE_CHECKSUM SHA256)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LAUNCHER_PACKAGE_MAINTAINER}")
# A game's launcher, in the menu's Game category with its manual page in
# section 6: section games, with the executable in /usr/games (see the top
# CMakeLists.txt), as Debian places games.
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LAUNCHER_COMMUNITY_SITE_URL}")
# dpkg-shlibdeps computes Depends from the linked libraries (Qt WebEngine's
# shlibs also bring in its helper process, libqt6webenginecore6-bin).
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
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation (>= 1:2) | fonts-liberation2, xdg-utils")
if(LAUNCHER_QT_ABI_RELATION)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${LAUNCHER_QT_ABI_RELATION}")
endif()
# Splits the debugging information off into NAME-dbgsym_VERSION_ARCH.ddeb
# and strips the executable in the main package.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/FixDebugSymbolsPackage.cmake")

include(CPack)
