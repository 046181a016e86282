# The launcher for Windows players, made by `cpack` in the build folder: an
# installer (cmake/WindowsInstaller.cmake; a ZIP archive without NSIS) of
# what `cmake --install` lays out in bin/: launcher.exe, the web view module,
# and the DLLs they load beside them (libcurl's, and with windeployqt Qt's,
# its plugins and Qt WebEngine's helper process), as a Windows program
# carries them. Signed when cpack is given a certificate.

# libcurl's DLL, when its CMake package names it (vcpkg's, curl's own).
if(TARGET CURL::libcurl)
  get_target_property(_curl_type CURL::libcurl TYPE)
  if(_curl_type STREQUAL "SHARED_LIBRARY")
    install(IMPORTED_RUNTIME_ARTIFACTS CURL::libcurl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endif()

# Qt's DLLs and plugins, by Qt's own deployment tool, run on the installed
# files; a cross build, which has no such tool, installs them from Qt's
# targets below.
find_program(LAUNCHER_WINDEPLOYQT windeployqt HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
if(LAUNCHER_WINDEPLOYQT)
  set(_deployed "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:launcher>")
  if(TARGET webview_engine)
    string(APPEND _deployed
      "\" \"\${CMAKE_INSTALL_PREFIX}/${LAUNCHER_ENGINE_INSTALL_DIR}/$<TARGET_FILE_NAME:webview_engine>")
  endif()
  install(CODE "execute_process(COMMAND \"${LAUNCHER_WINDEPLOYQT}\" --release --no-translations
    \"${_deployed}\" COMMAND_ERROR_IS_FATAL ANY)")
elseif(MINGW)
  # What windeployqt would lay out for this launcher, which has no web view
  # module there (Qt WebEngine has no MinGW build): the Qt libraries it
  # links, the Windows platform plugin and the JPEG plugin (the banner), and
  # the compiler's run time.
  install(IMPORTED_RUNTIME_ARTIFACTS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  foreach(_plugin_folder IN ITEMS "QWindowsIntegrationPlugin;platforms" "QJpegPlugin;imageformats")
    list(GET _plugin_folder 0 _plugin)
    list(GET _plugin_folder 1 _folder)
    if(TARGET Qt6::${_plugin})
      install(FILES $<TARGET_FILE:Qt6::${_plugin}> DESTINATION ${CMAKE_INSTALL_BINDIR}/${_folder})
    endif()
  endforeach()
  foreach(_dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_dll}
      OUTPUT_VARIABLE _dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${_dll_path}" AND EXISTS "${_dll_path}")
      install(FILES "${_dll_path}" DESTINATION ${CMAKE_INSTALL_BINDIR})
    else()
      message(WARNING "${_dll} not found beside ${CMAKE_CXX_COMPILER}: the package will lack it")
    endif()
  endforeach()
endif()

include("${CMAKE_CURRENT_LIST_DIR}/WindowsInstaller.cmake")

# The program's own executables, which its certificate signs; the DLLs of
# Qt, libcurl and the compiler's run time are their makers'.
set(_signed "${LAUNCHER_INSTALL_BINDIR}/${LAUNCHER_EXECUTABLE}.exe")
if(TARGET webview_engine)
  get_target_property(_engine_name webview_engine OUTPUT_NAME)
  list(APPEND _signed
    "${LAUNCHER_ENGINE_INSTALL_DIR}/${CMAKE_SHARED_MODULE_PREFIX}${_engine_name}${CMAKE_SHARED_MODULE_SUFFIX}")
endif()
launcher_windows_installer(
  NAME "${LAUNCHER_TITLE}"
  VERSION "${PROJECT_VERSION}"
  PUBLISHER "${LAUNCHER_COPYRIGHT_HOLDER}"
  URL "${LAUNCHER_COMMUNITY_SITE_URL}"
  ICON "${PROJECT_SOURCE_DIR}/resources/icon.ico"
  EXECUTABLE "${LAUNCHER_INSTALL_BINDIR}/${LAUNCHER_EXECUTABLE}.exe"
  SIGNED ${_signed})
set(CPACK_PACKAGE_NAME "${LAUNCHER_PACKAGE_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${LAUNCHER_SUMMARY}")

include(CPack)
