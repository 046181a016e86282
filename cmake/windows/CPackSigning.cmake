# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): whether this
# run signs, from cpack's environment (cmake/WindowsInstaller.cmake), and the
# NSIS lines that sign the uninstaller and the installer.

include("${CPACK_LAUNCHER_SIGN_SCRIPT}")
launcher_authenticode_settings(_signing)
if(_signing)
  set(CPACK_LAUNCHER_SIGNING ON)
  set(_sign_command "\"${CPACK_LAUNCHER_CMAKE_COMMAND}\" \"-DLAUNCHER_SIGN_FILES=%1\" \"-DLAUNCHER_SIGN_NAME=${CPACK_LAUNCHER_SIGN_NAME}\" \"-DLAUNCHER_SIGN_URL=${CPACK_LAUNCHER_SIGN_URL}\" -P \"${CPACK_LAUNCHER_SIGN_SCRIPT}\"")
  set(CPACK_LAUNCHER_NSIS_SIGNING "!uninstfinalize `${_sign_command}` = 0\n!finalize `${_sign_command}` = 0")
  message(STATUS "Authenticode: signing with $ENV{LAUNCHER_SIGNING_PKCS12}")
else()
  set(CPACK_LAUNCHER_SIGNING OFF)
  set(CPACK_LAUNCHER_NSIS_SIGNING "")
  message(STATUS "Authenticode: no certificate in LAUNCHER_SIGNING_PKCS12, nothing is signed")
endif()
