#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace platform
{

// Hands an address to the desktop, exactly as written, which opens it with
// the application registered for its scheme (xdg-open on Linux, the shell on
// Windows). Returns whether the hand-over was started; whether the desktop
// then managed to open it is its own business.
bool openAddress(const QString &address);

// xdg-open fails within a fraction of this when it finds no application to
// run, when the application's program is missing, or when that program fails
// at once; the player is not kept waiting much longer than a click's answer.
constexpr int HandOverBoundMilliseconds = 1500;

// Hands an address to the desktop as openAddress does, and tells whether the
// hand-over started: answer(started) is called later on context's thread,
// from its event loop, and not at all once context is gone. On Linux it
// started when xdg-open ends in success, or is still at work after
// HandOverBoundMilliseconds (it waits for the application it runs, which may
// stay for hours); it failed when xdg-open could not be started or ended in
// failure before then. xdg-open is not tied to context: it is reaped when it
// ends, and goes on when the window or the launcher goes first. Elsewhere
// the answer is openAddress's.
void handOverAddress(const QString &address, QObject *context, std::function<void(bool)> answer);

} // namespace platform
