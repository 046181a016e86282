#include "OpenAddress.h"

#ifdef __linux__
#include <QProcess>
#else
#include <QDesktopServices>
#include <QUrl>
#endif

namespace platform
{

bool openAddress(const QString &address)
{
#ifdef __linux__
    // xdg-open is what Qt's desktop services run here too; called directly it
    // gets the text as written, where a QUrl would have lower-cased the host
    // and re-encoded escapes.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {address});
#else
    return QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
#endif
}

} // namespace platform
