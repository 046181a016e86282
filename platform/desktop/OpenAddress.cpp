#include "OpenAddress.h"

#include <QDesktopServices>

namespace platform
{

void openAddress(const QUrl &address)
{
    QDesktopServices::openUrl(address);
}

} // namespace platform
