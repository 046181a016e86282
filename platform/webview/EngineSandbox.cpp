#include "EngineSandbox.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#ifdef __linux__
#include <unistd.h>
#endif

namespace platform
{

bool webEngineRefusesThisUser()
{
#ifdef __linux__
    if (::getuid() != 0)
        return false;
    // Set at all, even empty, turns the sandbox off.
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return false;
    const QList<QByteArray> flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").split(' ');
    return !flags.contains(QByteArrayLiteral("--no-sandbox"));
#else
    return false;
#endif
}

} // namespace platform
