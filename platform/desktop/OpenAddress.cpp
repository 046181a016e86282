#include "OpenAddress.h"

#include <QDesktopServices>

namespace platform
{

bool openAddress(const QUrl &address)
{
    return QDesktopServices::openUrl(address);
}

} // namespace platform
