#pragma once

#include <QString>

namespace platform
{

// Whether the desktop has an application for addresses of this scheme
// ("steam", "https"): on Linux the default handler the desktop's MIME
// settings name (xdg-mime) and whose desktop entry is installed, or for web
// addresses a browser that xdg-open falls back to; on Windows a registered
// URL protocol. Elsewhere the hand-over itself is the only answer, so this
// says yes.
bool hasHandlerFor(const QString &scheme);

// The scheme of an address, lower-cased: "steam" for "steam://connect/...".
QString schemeOf(const QString &address);

} // namespace platform
