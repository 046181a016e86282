# Authenticode signing with osslsigncode, from the environment
# (cmake/WindowsInstaller.cmake names the variables).
#
# Included: launcher_authenticode_settings() and launcher_sign_authenticode().
# As a script, as NSIS runs it on the uninstaller and the installer:
#   cmake -DLAUNCHER_SIGN_FILES=FILE -DLAUNCHER_SIGN_NAME=... -DLAUNCHER_SIGN_URL=... -P SignAuthenticode.cmake
#
# The password goes to osslsigncode as a file name, never on a command line
# where other users' process lists would show it.

# Sets OUT to ON when a certificate is given, OFF when none is; a certificate
# given with a missing password file or missing files is an error, not an
# unsigned build.
function(launcher_authenticode_settings out)
  if("$ENV{LAUNCHER_SIGNING_PKCS12}" STREQUAL "")
    set(${out} OFF PARENT_SCOPE)
    return()
  endif()
  if(NOT EXISTS "$ENV{LAUNCHER_SIGNING_PKCS12}")
    message(FATAL_ERROR "Authenticode: LAUNCHER_SIGNING_PKCS12 names no file: $ENV{LAUNCHER_SIGNING_PKCS12}")
  endif()
  if("$ENV{LAUNCHER_SIGNING_PASSWORD_FILE}" STREQUAL "" OR NOT EXISTS "$ENV{LAUNCHER_SIGNING_PASSWORD_FILE}")
    message(FATAL_ERROR "Authenticode: LAUNCHER_SIGNING_PASSWORD_FILE must name the file that holds the certificate's password")
  endif()
  set(${out} ON PARENT_SCOPE)
endfunction()

# Signs each FILE in place (SHA-256), timestamped when a timestamping
# service is given. NAME and URL are the description and address the
# signature carries, as Windows shows them.
function(launcher_sign_authenticode name url)
  find_program(LAUNCHER_OSSLSIGNCODE osslsigncode)
  if(NOT LAUNCHER_OSSLSIGNCODE)
    message(FATAL_ERROR "Authenticode: osslsigncode is needed to sign")
  endif()
  set(timestamp "")
  if(NOT "$ENV{LAUNCHER_SIGNING_TIMESTAMP_URL}" STREQUAL "")
    set(timestamp -ts "$ENV{LAUNCHER_SIGNING_TIMESTAMP_URL}")
  endif()
  foreach(file IN LISTS ARGN)
    set(signed "${file}.signed")
    file(REMOVE "${signed}")
    execute_process(
      COMMAND "${LAUNCHER_OSSLSIGNCODE}" sign
        -pkcs12 "$ENV{LAUNCHER_SIGNING_PKCS12}" -readpass "$ENV{LAUNCHER_SIGNING_PASSWORD_FILE}"
        -h sha256 -n "${name}" -i "${url}" ${timestamp}
        -in "${file}" -out "${signed}"
      RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
      file(REMOVE "${signed}")
      message(FATAL_ERROR "Authenticode: could not sign ${file}:\n${output}")
    endif()
    file(RENAME "${signed}" "${file}")
    message(STATUS "Authenticode: signed ${file}")
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED LAUNCHER_SIGN_FILES)
  launcher_authenticode_settings(_signing)
  if(_signing)
    launcher_sign_authenticode("${LAUNCHER_SIGN_NAME}" "${LAUNCHER_SIGN_URL}" ${LAUNCHER_SIGN_FILES})
  endif()
endif()
