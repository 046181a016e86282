# Compiles the configured resource script with windres, both to a COFF
# object (what a MinGW link takes) and to a .res file, then checks in the
# .res the version numbers, each version string and the icon's image.
#   WINDRES, CPP        x86_64-w64-mingw32-windres and the preprocessor
#   RC_FILE             the configured launcher.rc
#   ICON_FILE           resources/icon.ico
#   OUT_DIR             scratch folder
#   EXPECTED_STRINGS    Key=Value entries separated by "|" (ASCII values)
#   EXPECTED_VERSION    major.minor.revision.build

cmake_minimum_required(VERSION 3.21)

if(NOT WINDRES)
  message(FATAL_ERROR "x86_64-w64-mingw32-windres not found (Debian package binutils-mingw-w64-x86-64)")
endif()
if(NOT CPP)
  message(FATAL_ERROR "cpp not found: windres needs it to preprocess the script")
endif()

file(REMOVE_RECURSE "${OUT_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}")

function(run_windres format output)
  execute_process(
    COMMAND "${WINDRES}" "--preprocessor=${CPP}" -i "${RC_FILE}" -O ${format} -o "${output}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0 OR NOT EXISTS "${output}")
    message(FATAL_ERROR "windres -O ${format} failed (exit ${result}):\n${out}")
  endif()
endfunction()
run_windres(coff "${OUT_DIR}/launcher_rc.o")
run_windres(res "${OUT_DIR}/launcher.res")

file(READ "${OUT_DIR}/launcher.res" res HEX)

# Hex of a 16-bit little-endian number.
function(hex16le value out)
  math(EXPR lo "${value} & 255" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR hi "(${value} >> 8) & 255" OUTPUT_FORMAT HEXADECIMAL)
  foreach(byte lo hi)
    string(SUBSTRING "${${byte}}" 2 -1 ${byte})
    string(LENGTH "${${byte}}" len)
    if(len LESS 2)
      set(${byte} "0${${byte}}")
    endif()
  endforeach()
  set(${out} "${lo}${hi}" PARENT_SCOPE)
endfunction()

# VS_FIXEDFILEINFO: signature, structure version, then the file version and
# the product version, each as (major << 16 | minor, revision << 16 | build).
string(REPLACE "." ";" version_parts "${EXPECTED_VERSION}")
list(GET version_parts 0 major)
list(GET version_parts 1 minor)
list(GET version_parts 2 revision)
list(GET version_parts 3 build)
hex16le(${major} major_hex)
hex16le(${minor} minor_hex)
hex16le(${revision} revision_hex)
hex16le(${build} build_hex)
set(version_hex "${minor_hex}${major_hex}${build_hex}${revision_hex}")
string(FIND "${res}" "bd04effe00000100${version_hex}${version_hex}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "The fixed file information does not carry version ${EXPECTED_VERSION} for file and product")
endif()

# A String entry is its key, NUL, padding to 32 bits, then its value, NUL,
# both in UTF-16LE.
function(utf16le_hex text out)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "(..)" "\\100" hex "${hex}")
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()
string(REPLACE "|" ";" entries "${EXPECTED_STRINGS}")
foreach(entry IN LISTS entries)
  string(FIND "${entry}" "=" eq)
  string(SUBSTRING "${entry}" 0 ${eq} key)
  math(EXPR value_start "${eq} + 1")
  string(SUBSTRING "${entry}" ${value_start} -1 value)
  utf16le_hex("${key}" key_hex)
  utf16le_hex("${value}" value_hex)
  if(NOT res MATCHES "${key_hex}0000(0000)?${value_hex}0000")
    message(FATAL_ERROR "The version block lacks ${key} = \"${value}\"")
  endif()
endforeach()

# The icon resource holds the .ico's image (everything after its 6-byte
# header and 16-byte directory entry) unchanged.
file(READ "${ICON_FILE}" icon_image HEX OFFSET 22)
string(FIND "${res}" "${icon_image}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "The compiled resources do not hold the image of ${ICON_FILE}")
endif()

message(STATUS "${RC_FILE} compiles; version ${EXPECTED_VERSION}, strings and icon present")
