# The Windows installer that `cpack` makes, and its Authenticode signing:
# include it, call launcher_windows_installer(), then include(CPack).
#
# With NSIS's makensis found, CPack makes an installer from
# cmake/windows/NSIS.template.in (per-user, French, a Start menu entry, an
# uninstaller registered in "Applications et fonctionnalités"); without it,
# a ZIP archive of the same files, and a line says so.
#
# Signing is decided when cpack runs, from its environment, so that no
# secret reaches the build folder or the CMake cache:
#   LAUNCHER_SIGNING_PKCS12          the code-signing certificate and key (.p12/.pfx)
#   LAUNCHER_SIGNING_PASSWORD_FILE   a file that holds its password
#   LAUNCHER_SIGNING_TIMESTAMP_URL   optional: an RFC 3161 timestamping service
# With a certificate, osslsigncode signs the program's own files (SIGNED),
# the uninstaller and the installer; without one, nothing is signed and
# cpack says so in one line.

set(LAUNCHER_WINDOWS_INSTALLER_DIR "${CMAKE_CURRENT_LIST_DIR}/windows")

# launcher_windows_installer(NAME title VERSION x.y.z PUBLISHER holder
#   URL address ICON file.ico EXECUTABLE bin/program.exe
#   [SIGNED installed/path...])
# EXECUTABLE and SIGNED are paths in the installed tree, as `cmake --install`
# lays it out.
macro(launcher_windows_installer)
  cmake_parse_arguments(_wi "" "NAME;VERSION;PUBLISHER;URL;ICON;EXECUTABLE" "SIGNED" ${ARGN})

  find_program(LAUNCHER_MAKENSIS makensis)
  if(LAUNCHER_MAKENSIS)
    set(CPACK_GENERATOR "NSIS")
  else()
    message(STATUS "makensis not found: cpack makes a ZIP archive, not an installer")
    set(CPACK_GENERATOR "ZIP")
  endif()

  set(CPACK_PACKAGE_VERSION "${_wi_VERSION}")
  set(CPACK_PACKAGE_VENDOR "${_wi_PUBLISHER}")
  set(CPACK_PACKAGE_INSTALL_DIRECTORY "${_wi_NAME}")
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${_wi_NAME}")
  set(CPACK_NSIS_DISPLAY_NAME "${_wi_NAME}")
  set(CPACK_NSIS_PACKAGE_NAME "${_wi_NAME}")
  set(CPACK_NSIS_URL_INFO_ABOUT "${_wi_URL}")
  set(CPACK_NSIS_MUI_ICON "${_wi_ICON}")
  # CPack reads NSIS.template.in from here before its own.
  list(PREPEND CPACK_MODULE_PATH "${LAUNCHER_WINDOWS_INSTALLER_DIR}")

  # The template's own values (CPack hands it every CPACK_ variable).
  # Backslashes, doubled for the CPack configuration file that carries them.
  string(REPLACE "/" "\\\\" CPACK_LAUNCHER_NSIS_EXECUTABLE "${_wi_EXECUTABLE}")
  set(CPACK_LAUNCHER_NSIS_UNINSTALLER "Uninstall.exe")
  set(CPACK_LAUNCHER_NSIS_VERSION4 "${_wi_VERSION}.0")

  set(CPACK_LAUNCHER_SIGNED_FILES ${_wi_SIGNED})
  set(CPACK_LAUNCHER_SIGN_NAME "${_wi_NAME}")
  set(CPACK_LAUNCHER_SIGN_URL "${_wi_URL}")
  set(CPACK_LAUNCHER_SIGN_SCRIPT "${LAUNCHER_WINDOWS_INSTALLER_DIR}/SignAuthenticode.cmake")
  set(CPACK_LAUNCHER_CMAKE_COMMAND "${CMAKE_COMMAND}")
  # Read by cpack at packaging time: decides on signing.
  set(CPACK_PROJECT_CONFIG_FILE "${LAUNCHER_WINDOWS_INSTALLER_DIR}/CPackSigning.cmake")
  # Run on the installed files before they are packed: signs SIGNED.
  set(CPACK_PRE_BUILD_SCRIPTS "${LAUNCHER_WINDOWS_INSTALLER_DIR}/CPackSignFiles.cmake")
endmacro()
