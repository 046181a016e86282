/* The Windows check's stand-in for libstdc++'s MinGW bits/os_defines.h,
 * which defines NOMINMAX for every file that includes a standard C++ header:
 * that is why MinGW builds never meet the min and max macros. Microsoft's
 * library defines no such thing, so here NOMINMAX stays as the build and the
 * code had it. */
#ifndef LAUNCHER_WINDOWS_CHECK_OS_DEFINES_H
#define LAUNCHER_WINDOWS_CHECK_OS_DEFINES_H

#ifdef NOMINMAX
#define LAUNCHER_WINDOWS_CHECK_NOMINMAX_GIVEN
#endif

#include_next <bits/os_defines.h>

#ifndef LAUNCHER_WINDOWS_CHECK_NOMINMAX_GIVEN
#undef NOMINMAX
#endif

#endif
