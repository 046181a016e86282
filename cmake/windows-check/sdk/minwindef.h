/* The Windows check's stand-in for the Windows SDK's minwindef.h: MinGW's
 * own header, plus the min and max macros that the SDK's version defines in
 * C++ too (MinGW's defines them only for C). windows.h, winsock2.h and the
 * like include this file, so the macros appear exactly where the SDK's would:
 * after any of those headers, unless NOMINMAX was defined first. */
#ifndef LAUNCHER_WINDOWS_CHECK_MINWINDEF_H
#define LAUNCHER_WINDOWS_CHECK_MINWINDEF_H

#include_next <minwindef.h>

#ifndef NOMINMAX
#ifndef max
#define max(a, b) (((a) > (b)) ? (a) : (b))
#endif
#ifndef min
#define min(a, b) (((a) < (b)) ? (a) : (b))
#endif
#endif

#endif
