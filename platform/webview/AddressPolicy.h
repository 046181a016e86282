#pragma once

// Which addresses the status page may reach, and where.

#include <QUrl>

namespace platform
{

// A web address: http or https, with a host. Only such an address may go
// from the page to the desktop; every other scheme (steam:, mailto:, smb:,
// file:, ...) would start some other program with the page's arguments.
bool IsWebAddress(const QUrl &address);

// Whether going to the address leaves HTTPS for plain HTTP, for a page that
// came over HTTPS.
bool LeavesHttps(const QUrl &address, bool onHttps);

// Whether the view may load the address itself: web addresses, and the
// schemes the web engine serves from within (about:, data:, blob:). Any
// other scheme the engine would hand to the desktop.
bool MayLoadInView(const QUrl &address);

} // namespace platform
