#include "EngineEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform
{
namespace
{

constexpr char ChromiumFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";

void setUnlessSet(const char *name, const QByteArray &value)
{
    if (!qEnvironmentVariableIsSet(name))
        qputenv(name, value);
}

// Chromium logs fatal errors only; a level the user asked for stays.
void quietenChromium()
{
    QByteArray flags = qgetenv(ChromiumFlags);
    if (flags.contains("--log-level"))
        return;
    if (!flags.isEmpty())
        flags += ' ';
    flags += "--log-level=3";
    qputenv(ChromiumFlags, flags);
}

} // namespace

void setWebEngineEnvironment()
{
    if (qEnvironmentVariableIntValue("LAUNCHER_DEBUG") != 1)
        quietenChromium();
#ifdef __linux__
    // Qt WebEngine tells screen readers on Linux nothing of a page unless
    // asked to; asked, it builds the page's tree only while one listens.
    setUnlessSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    // What Qt WebEngine itself sets for Mesa's OpenGL when it starts: set
    // here, its start adds no variable while other threads read them.
    setUnlessSet("force_s3tc_enable", "true");
#endif
#ifdef _WIN32
    // The engine's GPU thread and Qt's share Direct3D devices.
    setUnlessSet("QT_D3DCREATE_MULTITHREADED", "1");
#endif
}

} // namespace platform
