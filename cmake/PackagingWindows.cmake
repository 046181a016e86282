# The launcher for Windows players, made by `cpack` in the build folder: a
# ZIP archive (`cpack -G NSIS`, with NSIS installed, for an installer) of
# what `cmake --install` lays out in bin/: launcher.exe, the web view module,
# and the DLLs they load beside them (libcurl's, and with windeployqt Qt's,
# its plugins and Qt WebEngine's helper process), as a Windows program
# carries them.

# libcurl's DLL, when its CMake package names it (vcpkg's, curl's own).
if(TARGET CURL::libcurl)
  get_target_property(_curl_type CURL::libcurl TYPE)
  if(_curl_type STREQUAL "SHARED_LIBRARY")
    install(IMPORTED_RUNTIME_ARTIFACTS CURL::libcurl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endif()

# Qt's DLLs and plugins, by Qt's own deployment tool, run on the installed
# files (a cross build has none: scripts/windows-cross.sh copies them).
find_program(LAUNCHER_WINDEPLOYQT windeployqt HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
if(LAUNCHER_WINDEPLOYQT)
  set(_deployed "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:launcher>")
  if(TARGET webview_engine)
    string(APPEND _deployed
      "\" \"\${CMAKE_INSTALL_PREFIX}/${LAUNCHER_ENGINE_INSTALL_DIR}/$<TARGET_FILE_NAME:webview_engine>")
  endif()
  install(CODE "execute_process(COMMAND \"${LAUNCHER_WINDEPLOYQT}\" --release --no-translations
    \"${_deployed}\" COMMAND_ERROR_IS_FATAL ANY)")
endif()

set(CPACK_GENERATOR "ZIP")
set(CPACK_PACKAGE_NAME "${LAUNCHER_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${LAUNCHER_COMMUNITY_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${LAUNCHER_SUMMARY}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${LAUNCHER_TITLE}")
set(CPACK_PACKAGE_EXECUTABLES "launcher" "${LAUNCHER_TITLE}")
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/resources/icon.ico")
set(CPACK_NSIS_INSTALLED_ICON_NAME "${CMAKE_INSTALL_BINDIR}\\launcher.exe")

include(CPack)
