# Debian package of the launcher, made by `cpack` in the build folder. It
# holds exactly what `cmake --install` lays out, under /usr.

set(LAUNCHER_PACKAGE_MAINTAINER "TOLVERN Sandbox <launcher@tolvern.example>" CACHE STRING
  "Maintainer field of the Debian package")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "tolvern-launcher")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "TOLVERN Sandbox")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${LAUNCHER_COMMENT}")
set(CPACK_PACKAGE_DESCRIPTION
  "${LAUNCHER_TITLE}: shows the server's news and status page and joins the game server.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGE_CHECKSUM SHA256)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LAUNCHER_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${LAUNCHER_COMMUNITY_HOST}")
# dpkg-shlibdeps computes Depends from the linked libraries (Qt WebEngine's
# shlibs also bring in its helper process, libqt6webenginecore6-bin).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's font (Liberation Sans, in place of "MS Sans Serif"); CPack
# adds the library dependencies to this.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
# xdg-open hands the game and web addresses to the desktop.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

include(CPack)
