#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace platform
{

// Whether the desktop has an application for addresses of this scheme
// ("steam", "https"): on Linux the default handler the desktop's MIME
// settings name (xdg-mime), whose desktop entry is installed and names a
// program that is there to run (its TryExec, if it has one, and the first
// word of its Exec, each an executable file or a name found in PATH), or for
// web addresses a browser that xdg-open falls back to; on Windows a registered
// URL protocol. Elsewhere the hand-over itself is the only answer, so this
// says yes. Asked in the background: answer(handled) is called later on
// context's thread, from its event loop, and not at all once context is
// gone. On Linux xdg-mime runs as a process of its own, given 5 s at most.
void checkHandlerFor(const QString &scheme, QObject *context, std::function<void(bool)> answer);

// The scheme of an address, lower-cased: "steam" for "steam://connect/...".
QString schemeOf(const QString &address);

} // namespace platform
