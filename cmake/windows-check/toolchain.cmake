# The Windows check (scripts/windows-check.sh): MinGW-w64 compilers for
# 64-bit Windows, configured against the build machine's own Qt and libcurl
# packages (Linux libraries: the check compiles, it links nothing), so
# CMake's WIN32 branches and Windows' predefined macros are both in force.
# The installer check (scripts/windows-installer-check.sh) builds its small
# program with it too.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
