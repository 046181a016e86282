#pragma once

#include <QString>

namespace platform
{

// Hands an address to the desktop, exactly as written, which opens it with
// the application registered for its scheme (xdg-open on Linux, the shell on
// Windows). Returns whether the hand-over was started; whether the desktop
// then managed to open it is its own business.
bool openAddress(const QString &address);

} // namespace platform
