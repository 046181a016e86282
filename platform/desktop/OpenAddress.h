#pragma once

#include <QUrl>

namespace platform
{

// Hands an address to the desktop, which opens it with the application
// registered for its scheme (xdg-open on Linux, the shell on Windows).
// Whether that worked is the desktop's business: the result is not reported.
void openAddress(const QUrl &address);

} // namespace platform
