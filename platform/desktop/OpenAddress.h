#pragma once

#include <QUrl>

namespace platform
{

// Hands an address to the desktop, which opens it with the application
// registered for its scheme (xdg-open on Linux, the shell on Windows).
// Returns whether the hand-over was started; what the handler then does is
// the desktop's business.
bool openAddress(const QUrl &address);

} // namespace platform
