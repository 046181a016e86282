# Validates a desktop entry with desktop-file-validate (no error, no
# warning, no hint) and checks the keys the launcher relies on. Run with -P,
# or included by check_package.cmake for the packaged entry.
#   VALIDATE      path of desktop-file-validate
#   DESKTOP_FILE  the entry
#   NAME COMMENT COMMENT_EN EXEC ICON STARTUP_WM_CLASS  expected values

cmake_minimum_required(VERSION 3.21)

if(NOT VALIDATE)
  message(FATAL_ERROR "desktop-file-validate not found (Debian package desktop-file-utils)")
endif()

execute_process(COMMAND "${VALIDATE}" "${DESKTOP_FILE}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate ${DESKTOP_FILE} (exit ${result}):\n${output}")
endif()

file(STRINGS "${DESKTOP_FILE}" lines)
set(expected
  "[Desktop Entry]"
  "Type=Application"
  "Name=${NAME}"
  "Comment=${COMMENT}"
  "Comment[en]=${COMMENT_EN}"
  "Exec=${EXEC}"
  "Icon=${ICON}"
  "Terminal=false"
  # The desktop shows a busy cursor from the click until the window maps,
  # and the dock groups the window (its WM_CLASS) with this entry.
  "StartupNotify=true"
  "StartupWMClass=${STARTUP_WM_CLASS}")
foreach(line IN LISTS expected)
  if(NOT line IN_LIST lines)
    message(FATAL_ERROR "${DESKTOP_FILE} lacks the line \"${line}\"")
  endif()
endforeach()
# Categories holds a semicolon, which a CMake list cannot carry.
file(READ "${DESKTOP_FILE}" text)
if(NOT text MATCHES "\nCategories=Game;\n")
  message(FATAL_ERROR "${DESKTOP_FILE} lacks the line \"Categories=Game;\"")
endif()
message(STATUS "${DESKTOP_FILE} is a valid desktop entry")
