# The publisher's systemd unit as systemd reads it: `systemd-analyze verify`
# has nothing to say about it (no unknown key, no bad value, a program that
# is there), and `systemd-analyze security` rates its sandbox at most
# MOST_EXPOSURE (0 is best, 10 worst). The unit checked names the program in
# the build tree, as the packaged one names /usr/bin's.
#   ANALYZE        systemd-analyze, or empty (the test is then skipped)
#   UNIT           the unit file, named as installed
#   MOST_EXPOSURE  the worst exposure level accepted

cmake_minimum_required(VERSION 3.21)

if(NOT ANALYZE)
  message(STATUS "systemd-analyze not found: unit not checked")
  return()
endif()

execute_process(COMMAND "${ANALYZE}" verify --man=no "${UNIT}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "systemd-analyze verify (exit ${result}):\n${out}")
endif()

execute_process(COMMAND "${ANALYZE}" security --offline=true --no-pager "${UNIT}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE errors)
if(NOT out MATCHES "Overall exposure level for [^:]+: ([0-9]+\\.[0-9]+)")
  message(FATAL_ERROR "systemd-analyze security gave no exposure level (exit ${result}):\n"
    "${out}${errors}")
endif()
set(exposure "${CMAKE_MATCH_1}")
# Compared in tenths: CMake's arithmetic is on integers.
string(REPLACE "." "" exposure_tenths "${exposure}")
string(REPLACE "." "" most_tenths "${MOST_EXPOSURE}")
if(exposure_tenths GREATER most_tenths)
  message(FATAL_ERROR "exposure level ${exposure}, more than ${MOST_EXPOSURE}:\n${out}")
endif()
message(STATUS "systemd-analyze security: exposure level ${exposure}")
