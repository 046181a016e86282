#include "ClipboardGuard.h"

#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace platform
{

void keepClipboardAway(QWebEnginePage &page)
{
    // Run in a world of the launcher's own, before any script of the page:
    // the page can neither take the listeners away nor get in before them,
    // and as they stop the event, none of its own handlers runs, so it
    // cannot put data of its own into a copy either. A copy or cut whose
    // event is cancelled writes only the data its handlers set: none.
    QWebEngineScript guard;
    guard.setName(QStringLiteral("clipboard-guard"));
    guard.setWorldId(QWebEngineScript::ApplicationWorld);
    guard.setInjectionPoint(QWebEngineScript::DocumentCreation);
    guard.setRunsOnSubFrames(true);
    guard.setSourceCode(QStringLiteral("(() => {"
                                       "  const refuse = (event) => {"
                                       "    event.preventDefault();"
                                       "    event.stopImmediatePropagation();"
                                       "  };"
                                       "  for (const type of ['copy', 'cut', 'paste'])"
                                       "    window.addEventListener(type, refuse, true);"
                                       "})();"));
    page.scripts().insert(guard);
}

} // namespace platform
