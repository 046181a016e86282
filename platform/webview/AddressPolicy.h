#pragma once

// Which addresses the status page may reach, and where.

#include <QUrl>

namespace platform
{

// Whether the page may hand the address to the desktop: only web addresses
// (http, https) with a host. Every other scheme (steam:, mailto:, smb:,
// file:, ...) would start some other program with the page's arguments.
bool MayHandOver(const QUrl &address);

// Whether the view may load the address itself: web addresses, and the
// schemes the web engine serves from within (about:, data:, blob:). Any
// other scheme the engine would hand to the desktop.
bool MayLoadInView(const QUrl &address);

} // namespace platform
