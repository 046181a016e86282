#include "InputWaiting.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

// Windows: GetInputState reads the status flags of the thread's message
// queue; it is cheap and answers for keyboard and mouse-button input only.
//
// Elsewhere Qt 6 has no public call that says whether events are waiting
// (hasPendingEvents was removed), so we look one level down. On Linux Qt's
// event dispatcher is normally built on GLib's default main context: the
// window system's connection (X11 through Qt's reader thread, or Wayland),
// Qt's timers and posted events are all sources of that context, and input
// arriving from the window system wakes it. g_main_context_pending asks each
// source whether it has something to dispatch, without dispatching it. It is
// looked up by name in the GLib that Qt already loaded, so the build needs no
// GLib headers. Limits:
// - it reports any pending event, not only input (a due timer, a posted
//   event, a socket notifier), so events may be served more often than with
//   GetInputState, never less;
// - it polls the context's file descriptors, a system call, which is too
//   dear after every 256-byte chunk; the answer is therefore refreshed at
//   most every RefreshInterval, which delays waiting input by at most that
//   much and costs one clock read per chunk otherwise;
// - without the GLib dispatcher (QT_NO_GLIB=1, other platforms) there is
//   nothing to ask, and the test answers yes once per RefreshInterval, so
//   pending events are served at that rate;
// - without a QGuiApplication on this thread no window can receive input,
//   and the answer is always no.

namespace platform
{
namespace
{
constexpr std::chrono::milliseconds RefreshInterval{10};

#ifndef _WIN32
bool guiThreadHasWindows()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}
#endif
} // namespace

InputWaiting::InputWaiting()
{
#ifdef _WIN32
    method_ = Method::WindowsQueue;
#else
    if (!guiThreadHasWindows())
        return;
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher && dispatcher->inherits("QEventDispatcherGlib"))
        glibPending_ =
            reinterpret_cast<PendingFunction>(dlsym(RTLD_DEFAULT, "g_main_context_pending"));
    method_ = glibPending_ ? Method::GlibPending : Method::Periodic;
#endif
}

bool InputWaiting::operator()()
{
    switch (method_) {
    case Method::NoInput:
        return false;
    case Method::WindowsQueue:
#ifdef _WIN32
        return GetInputState() != 0;
#else
        return false;
#endif
    case Method::GlibPending:
    case Method::Periodic:
        break;
    }
    const Clock::time_point now = Clock::now();
    if (now < nextLook_)
        return false;
    nextLook_ = now + RefreshInterval;
    // A null context means GLib's default one, which Qt's main thread uses.
    return method_ == Method::Periodic || glibPending_(nullptr) != 0;
}

} // namespace platform
