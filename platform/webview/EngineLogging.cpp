#include "EngineLogging.h"

#include <QByteArray>
#include <QLoggingCategory>

namespace platform
{
namespace
{

constexpr char ChromiumFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";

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

void quietenWebEngine()
{
    if (qEnvironmentVariableIntValue("LAUNCHER_DEBUG") == 1)
        return;
    quietenChromium();
    // qt.webenginecontext: the start-up report; js: the page's console;
    // default info: the engine's notes such as the sandbox being off. The
    // launcher's own messages are warnings and stay. QT_LOGGING_RULES, when
    // set, still has the last word.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.debug=false\n"
                                                    "qt.webenginecontext.info=false\n"
                                                    "js=false\n"
                                                    "default.info=false\n"));
}

} // namespace platform
