/* The Windows check's stand-in for Qt GUI's qwindowdefs_win.h, which Qt's
 * Windows headers include but Debian's Qt for Linux ships only up to Qt 6.4:
 * the real header where it is there, else the Windows handle types that Qt
 * GUI's headers name, declared as windows.h declares them (strict handles),
 * so that either may come first. */
#ifndef LAUNCHER_WINDOWS_CHECK_QWINDOWDEFS_WIN_H
#define LAUNCHER_WINDOWS_CHECK_QWINDOWDEFS_WIN_H

#if __has_include_next(<QtGui/qwindowdefs_win.h>)
#include_next <QtGui/qwindowdefs_win.h>
#else

#define LAUNCHER_WINDOWS_CHECK_HANDLE(name)                                                        \
    struct name##__;                                                                               \
    typedef struct name##__ *name

LAUNCHER_WINDOWS_CHECK_HANDLE(HBITMAP);
LAUNCHER_WINDOWS_CHECK_HANDLE(HBRUSH);
LAUNCHER_WINDOWS_CHECK_HANDLE(HDC);
LAUNCHER_WINDOWS_CHECK_HANDLE(HFONT);
LAUNCHER_WINDOWS_CHECK_HANDLE(HGLRC);
LAUNCHER_WINDOWS_CHECK_HANDLE(HICON);
LAUNCHER_WINDOWS_CHECK_HANDLE(HINSTANCE);
LAUNCHER_WINDOWS_CHECK_HANDLE(HMONITOR);
LAUNCHER_WINDOWS_CHECK_HANDLE(HPALETTE);
LAUNCHER_WINDOWS_CHECK_HANDLE(HPEN);
LAUNCHER_WINDOWS_CHECK_HANDLE(HRGN);
LAUNCHER_WINDOWS_CHECK_HANDLE(HWND);
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
typedef long HRESULT;
typedef struct tagMSG MSG;

#undef LAUNCHER_WINDOWS_CHECK_HANDLE
#endif

#endif
