#include "EngineLogging.h"

#include <QLoggingCategory>

namespace platform
{

void quietenWebEngine()
{
    if (qEnvironmentVariableIntValue("LAUNCHER_DEBUG") == 1)
        return;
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
