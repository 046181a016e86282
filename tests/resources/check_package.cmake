# Builds the Debian package with CPack and checks that it holds exactly what
# `cmake --install` lays out (under /usr), including the executable, the
# desktop entry and the icon, and that its control fields are filled in.
#   BUILD_DIR   the configured and built tree
#   OUT_DIR     scratch folder
#   REQUIRED    files the layout must hold, relative to the prefix, "|"-separated

cmake_minimum_required(VERSION 3.21)

find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message(FATAL_ERROR "dpkg-deb not found")
endif()

# The package's name, as cmake/Packaging.cmake set it.
include("${BUILD_DIR}/CPackConfig.cmake")
set(PACKAGE "${CPACK_PACKAGE_NAME}")

file(REMOVE_RECURSE "${OUT_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (exit ${result}):\n${out}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

# What `cmake --install` lays out.
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${OUT_DIR}/install")
file(GLOB_RECURSE installed RELATIVE "${OUT_DIR}/install" "${OUT_DIR}/install/*")
list(SORT installed)

string(REPLACE "|" ";" required "${REQUIRED}")
foreach(path IN LISTS required)
  if(NOT path IN_LIST installed)
    message(FATAL_ERROR "cmake --install does not lay out ${path}; it lays out:\n${installed}")
  endif()
endforeach()

# What the package holds.
run(cpack --config "${BUILD_DIR}/CPackConfig.cmake" -B "${OUT_DIR}/package")
file(GLOB debs "${OUT_DIR}/package/${PACKAGE}_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one ${PACKAGE}_*.deb, found: ${debs}")
endif()

run("${DPKG_DEB}" --contents "${debs}")
string(REPLACE "\n" ";" lines "${run_output}")
set(packaged "")
foreach(line IN LISTS lines)
  # Regular files only: "-rw-r--r-- root/root  938 2024-01-01 00:00 ./usr/share/..."
  if(line MATCHES "^-[^ ]+ +[^ ]+ +[0-9]+ +[^ ]+ +[^ ]+ +\\./usr/(.+)$")
    list(APPEND packaged "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT packaged)
if(NOT packaged STREQUAL installed)
  message(FATAL_ERROR "the package's files differ from the installed ones\n"
    "package: ${packaged}\ninstall: ${installed}")
endif()

foreach(field Package Section Maintainer Depends)
  run("${DPKG_DEB}" --field "${debs}" ${field})
  string(STRIP "${run_output}" value_${field})
  if(value_${field} STREQUAL "")
    message(FATAL_ERROR "the package's ${field} field is empty")
  endif()
endforeach()
if(NOT value_Package STREQUAL PACKAGE OR NOT value_Section STREQUAL "games")
  message(FATAL_ERROR "Package/Section are ${value_Package}/${value_Section}")
endif()
if(NOT value_Depends MATCHES "libqt6webenginewidgets6")
  message(FATAL_ERROR "Depends lacks Qt WebEngine: ${value_Depends}")
endif()

message(STATUS "${debs}:\n${installed}\nDepends: ${value_Depends}")
