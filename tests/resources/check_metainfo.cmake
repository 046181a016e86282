# Validates an AppStream metainfo file with appstreamcli (no error, no
# warning) and checks the values software centres show. Run with -P, or
# included by check_package.cmake for the packaged file.
#
# appstreamcli runs with --no-net: the screenshot lives on the community
# site, which tests cannot reach, so only its address is checked.
#   APPSTREAMCLI   path of appstreamcli
#   METAINFO_FILE  the file
#   METAINFO_EXPECTED  XML fragments the file must hold, "|"-separated

cmake_minimum_required(VERSION 3.21)

if(NOT APPSTREAMCLI)
  message(FATAL_ERROR "appstreamcli not found (Debian package appstream)")
endif()

execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net --no-color "${METAINFO_FILE}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
# Errors and warnings fail; infos (such as a reserved example domain in
# the id) are shown but pass.
if(NOT result EQUAL 0 OR output MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "appstreamcli validate ${METAINFO_FILE} (exit ${result}):\n${output}")
endif()

file(READ "${METAINFO_FILE}" text)
string(REPLACE "|" ";" fragments "${METAINFO_EXPECTED}")
foreach(fragment IN LISTS fragments)
  string(FIND "${text}" "${fragment}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${METAINFO_FILE} lacks ${fragment}")
  endif()
endforeach()
message(STATUS "${METAINFO_FILE} is valid AppStream metadata\n${output}")
