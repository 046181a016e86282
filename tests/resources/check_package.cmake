# Builds the Debian package with CPack and checks it as a distribution
# would: lintian finds nothing to complain about, the package holds exactly
# what `cmake --install` lays out (under /usr), its control fields carry the
# expected values, the executable is stripped and its symbols are in the
# -dbgsym package, every icon size is there at its size, and the packaged
# desktop entry and AppStream file validate.
#   BUILD_DIR    the configured and built tree
#   OUT_DIR      scratch folder
#   PACKAGE      expected package name
#   SUMMARY      expected first line of the description
#   REQUIRED     files the layout must hold, relative to the prefix, "|"-separated
#   ICON_SIZES   sizes the icon must come in, "|"-separated
#   EXECUTABLES  the programs, relative to the prefix, "|"-separated
#   QT_CORE_LIBRARY  the Qt Core library the build links; the package must
#                depend exactly on the Qt build that its Debian package provides
#   CA_FILE      the build's LAUNCHER_CA_FILE
#   COPYRIGHT_HOLDER  expected copyright holder
#   LICENSE_FILE the source tree's LICENSE
#   LINTIAN DPKG_DEB GZIP  tools
#   and the variables of check_desktop_entry.cmake and check_metainfo.cmake,
#   whose checks run on the packaged files.
# The same cpack run makes the server status publisher's package, when the
# build has it (SERVER_PACKAGE set), checked the same way apart: lintian,
# its files against `cmake --install --component server`, its fields (no Qt
# WebEngine, Widgets or GUI, nor the launcher among its dependencies), the
# program stripped, the unit and the manual page there.
#   SERVER_PACKAGE   expected name of the server package, or empty
#   SERVER_SUMMARY   its expected summary
#   SERVER_REQUIRED  files its layout must hold, "|"-separated
#   SERVER_EXECUTABLE  its program, relative to the prefix

cmake_minimum_required(VERSION 3.21)

foreach(tool LINTIAN DPKG_DEB GZIP)
  if(NOT ${tool})
    message(FATAL_ERROR "${tool} not found (Debian packages lintian, dpkg, gzip)")
  endif()
endforeach()

file(REMOVE_RECURSE "${OUT_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (exit ${result}):\n${out}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

# packaged_files(DEB OUT): the regular files that DEB holds under /usr,
# relative to it and sorted, as "cmake --install" lists them.
function(packaged_files deb out)
  run("${DPKG_DEB}" --contents "${deb}")
  string(REPLACE "\n" ";" lines "${run_output}")
  set(files "")
  foreach(line IN LISTS lines)
    # Regular files only: "-rw-r--r-- root/root  938 2024-01-01 00:00 ./usr/share/..."
    if(line MATCHES "^-[^ ]+ +[^ ]+ +[0-9]+ +[^ ]+ +[^ ]+ +\\./usr/(.+)$")
      list(APPEND files "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(SORT files)
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# What `cmake --install` lays out for the launcher.
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${OUT_DIR}/install" --component launcher)
file(GLOB_RECURSE installed RELATIVE "${OUT_DIR}/install" "${OUT_DIR}/install/*")
list(SORT installed)

string(REPLACE "|" ";" required "${REQUIRED}")
foreach(path IN LISTS required)
  if(NOT path IN_LIST installed)
    message(FATAL_ERROR "cmake --install does not lay out ${path}; it lays out:\n${installed}")
  endif()
endforeach()

# The packages: the program and its debugging symbols.
run(cpack --config "${BUILD_DIR}/CPackConfig.cmake" -B "${OUT_DIR}/package")
file(GLOB debs "${OUT_DIR}/package/${PACKAGE}_*.deb")
file(GLOB ddebs "${OUT_DIR}/package/${PACKAGE}-dbgsym_*.ddeb")
list(LENGTH debs deb_count)
list(LENGTH ddebs ddeb_count)
if(NOT deb_count EQUAL 1 OR NOT ddeb_count EQUAL 1)
  message(FATAL_ERROR "expected one ${PACKAGE}_*.deb and one ${PACKAGE}-dbgsym_*.ddeb, found: "
    "${debs} ${ddebs}")
endif()

set(server_debs "")
set(server_ddebs "")
if(SERVER_PACKAGE)
  file(GLOB server_debs "${OUT_DIR}/package/${SERVER_PACKAGE}_*.deb")
  file(GLOB server_ddebs "${OUT_DIR}/package/${SERVER_PACKAGE}-dbgsym_*.ddeb")
  list(LENGTH server_debs deb_count)
  list(LENGTH server_ddebs ddeb_count)
  if(NOT deb_count EQUAL 1 OR NOT ddeb_count EQUAL 1)
    message(FATAL_ERROR "expected one ${SERVER_PACKAGE}_*.deb and one "
      "${SERVER_PACKAGE}-dbgsym_*.ddeb, found: ${server_debs} ${server_ddebs}")
  endif()
endif()
# Exactly those packages, nothing else.
file(GLOB all_packages "${OUT_DIR}/package/*.deb" "${OUT_DIR}/package/*.ddeb")
list(LENGTH all_packages package_count)
set(expected_count 2)
if(SERVER_PACKAGE)
  set(expected_count 4)
endif()
if(NOT package_count EQUAL expected_count)
  message(FATAL_ERROR "cpack made ${all_packages}")
endif()

# Nothing for lintian to report above "info", in any package; an override
# would need a written reason, and there is none.
execute_process(COMMAND "${LINTIAN}" --fail-on error,warning --display-info ${debs} ${ddebs}
    ${server_debs} ${server_ddebs}
  RESULT_VARIABLE result OUTPUT_VARIABLE lintian_output ERROR_VARIABLE lintian_errors)
if(NOT result EQUAL 0 OR lintian_output MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "lintian (exit ${result}):\n${lintian_output}${lintian_errors}")
endif()

packaged_files("${debs}" packaged)
if(NOT packaged STREQUAL installed)
  message(FATAL_ERROR "the package's files differ from the installed ones\n"
    "package: ${packaged}\ninstall: ${installed}")
endif()

foreach(field Package Version Section Maintainer Depends Description)
  run("${DPKG_DEB}" --field "${debs}" ${field})
  string(STRIP "${run_output}" value_${field})
  if(value_${field} STREQUAL "")
    message(FATAL_ERROR "the package's ${field} field is empty")
  endif()
endforeach()
if(NOT value_Package STREQUAL PACKAGE OR NOT value_Version STREQUAL "1.0.3"
   OR NOT value_Section STREQUAL "games")
  message(FATAL_ERROR "Package/Version/Section are ${value_Package}/${value_Version}/${value_Section}")
endif()
foreach(dependency libqt6webenginewidgets6 fonts-liberation2 xdg-utils)
  if(NOT value_Depends MATCHES "(^|, |\\| )${dependency}( |,|$)")
    message(FATAL_ERROR "Depends lacks ${dependency}: ${value_Depends}")
  endif()
endforeach()
# The web view uses Qt GUI's private functions: the package holds to the Qt
# build it was made with, by one of the build relations that dpkg says the
# package of the Qt Core library it links provides.
file(REAL_PATH "${QT_CORE_LIBRARY}" qt_core_library)
run(dpkg-query --search "${qt_core_library}")
string(REGEX MATCH "^[^:, ]+" qt_core_package "${run_output}")
run(dpkg-query --show --showformat=\${Provides} "${qt_core_package}")
string(REGEX MATCHALL "qt6-base(-private)?-abi \\(= [^)]+\\)" qt_build_relations "${run_output}")
if(NOT qt_build_relations)
  message(FATAL_ERROR "${qt_core_package} provides no Qt build relation: ${run_output}")
endif()
set(pinned FALSE)
foreach(relation IN LISTS qt_build_relations)
  string(REGEX REPLACE "([().+])" "\\\\\\1" relation_pattern "${relation}")
  if(value_Depends MATCHES "(^|, )${relation_pattern}(,|$)")
    set(pinned TRUE)
  endif()
endforeach()
if(NOT pinned)
  message(FATAL_ERROR "Depends holds to none of ${qt_build_relations} "
    "(provided by ${qt_core_package}): ${value_Depends}")
endif()
# A build without LAUNCHER_CA_FILE carries no certificate override, and so
# needs no TLS library of its own (libcurl brings what it uses).
if(NOT CA_FILE AND value_Depends MATCHES "libssl")
  message(FATAL_ERROR "Depends names libssl: ${value_Depends}")
endif()
string(REGEX MATCH "^[^\n]*" synopsis "${value_Description}")
if(NOT synopsis STREQUAL SUMMARY)
  message(FATAL_ERROR "the package's summary is \"${synopsis}\", not \"${SUMMARY}\"")
endif()

# The files as a user's system gets them.
set(root "${OUT_DIR}/root")
run("${DPKG_DEB}" --extract "${debs}" "${root}")
run("${DPKG_DEB}" --extract "${ddebs}" "${OUT_DIR}/dbgsym")

# The executables carry no debugging information; the -dbgsym package
# does, under each executable's build id.
string(REPLACE "|" ";" executables "${EXECUTABLES}")
foreach(executable IN LISTS executables)
  file(READ "${root}/usr/${executable}" elf_header HEX LIMIT 4)
  if(NOT elf_header STREQUAL "7f454c46")
    message(FATAL_ERROR "usr/${executable} is not an ELF executable")
  endif()
  file(STRINGS "${root}/usr/${executable}" debug_sections REGEX "^\\.debug_info$")
  if(debug_sections)
    message(FATAL_ERROR "usr/${executable} is not stripped")
  endif()
endforeach()
file(GLOB_RECURSE debug_files "${OUT_DIR}/dbgsym/usr/lib/debug/.build-id/*.debug")
if(NOT debug_files)
  message(FATAL_ERROR "the -dbgsym package holds no debugging information")
endif()

# Every icon size, at its size: a PNG's width and height follow its
# 8-byte signature and the IHDR chunk's length and type.
string(REPLACE "|" ";" icon_sizes "${ICON_SIZES}")
foreach(side IN LISTS icon_sizes)
  set(icon "${root}/usr/share/icons/hicolor/${side}x${side}/apps/${PACKAGE}.png")
  if(NOT EXISTS "${icon}")
    message(FATAL_ERROR "the package lacks the ${side}x${side} icon")
  endif()
  file(READ "${icon}" png_width HEX OFFSET 16 LIMIT 4)
  file(READ "${icon}" png_height HEX OFFSET 20 LIMIT 4)
  math(EXPR png_width "0x${png_width}")
  math(EXPR png_height "0x${png_height}")
  if(NOT png_width EQUAL side OR NOT png_height EQUAL side)
    message(FATAL_ERROR "${icon} is ${png_width}x${png_height}, not ${side}x${side}")
  endif()
endforeach()
if(NOT EXISTS "${root}/usr/share/icons/hicolor/scalable/apps/${PACKAGE}.svg")
  message(FATAL_ERROR "the package lacks the scalable icon")
endif()

# The Debian documents, decompressed.
set(doc "${root}/usr/share/doc/${PACKAGE}")
run("${GZIP}" -dc "${doc}/changelog.gz")
string(REGEX MATCH "^[^\n]*" changelog_head "${run_output}")
if(NOT changelog_head STREQUAL "${PACKAGE} (1.0.3) unstable; urgency=medium")
  message(FATAL_ERROR "the changelog starts with \"${changelog_head}\"")
endif()
# The copyright file names the holder and carries LICENSE's terms.
file(READ "${doc}/copyright" copyright)
string(FIND "${copyright}" "\nCopyright: 2026 ${COPYRIGHT_HOLDER}\nLicense: MIT\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the copyright file does not name ${COPYRIGHT_HOLDER} under MIT")
endif()
file(READ "${LICENSE_FILE}" licence)
string(REGEX REPLACE "^.*\nCopyright [^\n]*\n\n" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n(.)" "\n \\1" licence " ${licence}")
string(FIND "${copyright}" "\nLicense: MIT\n${licence}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the copyright file's MIT terms are not those of LICENSE")
endif()
run("${GZIP}" -dc "${root}/usr/share/man/man6/${PACKAGE}.6.gz")
foreach(phrase "kestrelfen_launcher/news.txt" "XDG_CACHE_HOME" ".SH OPTIONS\nNone.")
  string(FIND "${run_output}" "${phrase}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual page does not say \"${phrase}\"")
  endif()
endforeach()

set(DESKTOP_FILE "${root}/usr/share/applications/${PACKAGE}.desktop")
include("${CMAKE_CURRENT_LIST_DIR}/check_desktop_entry.cmake")
file(GLOB METAINFO_FILE "${root}/usr/share/metainfo/*.metainfo.xml")
include("${CMAKE_CURRENT_LIST_DIR}/check_metainfo.cmake")

message(STATUS "${debs}:\n${installed}\nDepends: ${value_Depends}")

if(NOT SERVER_PACKAGE)
  message(STATUS "${lintian_output}")
  return()
endif()

# The server package: its files are what `cmake --install` lays out for its
# component.
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${OUT_DIR}/install-server"
  --component server)
file(GLOB_RECURSE server_installed RELATIVE "${OUT_DIR}/install-server"
  "${OUT_DIR}/install-server/*")
list(SORT server_installed)
string(REPLACE "|" ";" server_required "${SERVER_REQUIRED}")
if(NOT server_installed STREQUAL server_required)
  message(FATAL_ERROR "cmake --install --component server lays out:\n${server_installed}\n"
    "not:\n${server_required}")
endif()
packaged_files("${server_debs}" packaged)
if(NOT packaged STREQUAL server_installed)
  message(FATAL_ERROR "the server package's files differ from the installed ones\n"
    "package: ${packaged}\ninstall: ${server_installed}")
endif()

foreach(field Package Version Section Depends Description)
  run("${DPKG_DEB}" --field "${server_debs}" ${field})
  string(STRIP "${run_output}" server_${field})
endforeach()
if(NOT server_Package STREQUAL SERVER_PACKAGE OR NOT server_Version STREQUAL "1.0.3"
   OR NOT server_Section STREQUAL "net")
  message(FATAL_ERROR "Package/Version/Section are "
    "${server_Package}/${server_Version}/${server_Section}")
endif()
# Debian 13 renamed Qt Core's package for its 64-bit time (libqt6core6t64).
foreach(dependency libqt6core6 libqt6network6)
  if(NOT server_Depends MATCHES "(^|, )${dependency}(t64)?( |,|$)")
    message(FATAL_ERROR "the server package's Depends lacks ${dependency}: ${server_Depends}")
  endif()
endforeach()
foreach(dependency libqt6webengine libqt6widgets libqt6gui ${PACKAGE} fonts-liberation)
  if(server_Depends MATCHES "${dependency}")
    message(FATAL_ERROR "the server package depends on ${dependency}: ${server_Depends}")
  endif()
endforeach()
string(REGEX MATCH "^[^\n]*" synopsis "${server_Description}")
if(NOT synopsis STREQUAL SERVER_SUMMARY)
  message(FATAL_ERROR "the server package's summary is \"${synopsis}\", not \"${SERVER_SUMMARY}\"")
endif()

set(server_root "${OUT_DIR}/server-root")
run("${DPKG_DEB}" --extract "${server_debs}" "${server_root}")
run("${DPKG_DEB}" --extract "${server_ddebs}" "${OUT_DIR}/server-dbgsym")
file(STRINGS "${server_root}/usr/${SERVER_EXECUTABLE}" debug_sections REGEX "^\\.debug_info$")
if(debug_sections)
  message(FATAL_ERROR "usr/${SERVER_EXECUTABLE} is not stripped")
endif()
file(GLOB_RECURSE debug_files "${OUT_DIR}/server-dbgsym/usr/lib/debug/.build-id/*.debug")
if(NOT debug_files)
  message(FATAL_ERROR "the server -dbgsym package holds no debugging information")
endif()
# The unit runs the packaged program.
file(READ "${server_root}/usr/lib/systemd/system/${SERVER_PACKAGE}.service" unit)
string(FIND "${unit}" "\nExecStart=/usr/${SERVER_EXECUTABLE} --server " at)
if(at EQUAL -1)
  message(FATAL_ERROR "the unit does not run /usr/${SERVER_EXECUTABLE}:\n${unit}")
endif()
run("${GZIP}" -dc "${server_root}/usr/share/doc/${SERVER_PACKAGE}/changelog.gz")
string(REGEX MATCH "^[^\n]*" changelog_head "${run_output}")
if(NOT changelog_head STREQUAL "${SERVER_PACKAGE} (1.0.3) unstable; urgency=medium")
  message(FATAL_ERROR "the server changelog starts with \"${changelog_head}\"")
endif()
file(READ "${server_root}/usr/share/doc/${SERVER_PACKAGE}/copyright" copyright)
string(FIND "${copyright}" "\nUpstream-Name: ${SERVER_PACKAGE}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the server copyright file does not name ${SERVER_PACKAGE}")
endif()
run("${GZIP}" -dc "${server_root}/usr/share/man/man1/${SERVER_PACKAGE}.1.gz")
foreach(phrase "/etc/default/tolvern\\-server\\-status" "TOLVERN_SERVER" ".SH EXIT STATUS")
  string(FIND "${run_output}" "${phrase}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the server manual page does not say \"${phrase}\"")
  endif()
endforeach()

message(STATUS "${server_debs}:\n${server_installed}\nDepends: ${server_Depends}\n"
  "${lintian_output}")
