# Builds that look for faults in the code that reads bytes from outside.
#
# LAUNCHER_SANITIZE: sanitizers every target is built with (for instance
# "address,undefined"); the tests that run under them carry the CTest label
# "sanitized". An undefined-behaviour finding stops the program, so that it
# fails its test.
#
# LAUNCHER_FUZZING: the fuzz targets of fuzz/ (clang's libFuzzer), with the
# code they call built for coverage under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set(LAUNCHER_SANITIZE "" CACHE STRING
  "Sanitizers to build with, comma-separated (address,undefined); empty for none")
option(LAUNCHER_FUZZING "Build the fuzz targets of fuzz/ (needs clang)" OFF)

set(_sanitizers "${LAUNCHER_SANITIZE}")
if(LAUNCHER_FUZZING)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LAUNCHER_FUZZING needs clang and its libFuzzer "
      "(configure with CXX=clang++; Debian: clang, libclang-rt-14-dev)")
  endif()
  string(JOIN "," _sanitizers ${_sanitizers} "address,undefined")
endif()

if(_sanitizers)
  if(MSVC)
    message(FATAL_ERROR "LAUNCHER_SANITIZE and LAUNCHER_FUZZING are for GCC and clang builds")
  endif()
  add_compile_options(-fsanitize=${_sanitizers} -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${_sanitizers})
endif()
if(LAUNCHER_FUZZING)
  # Coverage for libFuzzer in every library; only the fuzz targets get its
  # main (-fsanitize=fuzzer, in fuzz/).
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
