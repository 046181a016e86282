#include "ForeignFrames.h"

#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace platform
{

void keepForeignFramesFromPopups(QWebEnginePage &page)
{
    // Run in a world of the launcher's own, in every frame, before any
    // script of the page: the page can neither stop the observer nor see
    // what it keeps. The engine applies a frame's sandbox from its next
    // navigation on, so a frame whose sandbox is changed here is loaded
    // again; a frame that already had this sandbox when it started loading
    // is left to load. The sandbox keeps what the page's own sandbox, if
    // any, allowed of scripts, origin and forms, and nothing else.
    //
    // A frame that shows another origin's page although its address is the
    // page's own (a redirect, or a navigation from inside) is found when
    // that page has loaded; it is then loaded again from its address, and
    // stays sandboxed.
    QWebEngineScript guard;
    guard.setName(QStringLiteral("foreign-frames"));
    guard.setWorldId(QWebEngineScript::ApplicationWorld);
    guard.setInjectionPoint(QWebEngineScript::DocumentCreation);
    guard.setRunsOnSubFrames(true);
    guard.setSourceCode(QStringLiteral(
        "(() => {"
        "  const kept = ['allow-scripts', 'allow-same-origin', 'allow-forms'];"
        "  const ownOrigin = self.origin;"
        // Per frame guarded: the page's own sandbox (null without one) and
        // the one given here.
        "  const guarded = new WeakMap();"
        "  const isFrame = (node) => node instanceof HTMLIFrameElement;"
        "  const foreignAddress = (frame) => {"
        "    if (frame.hasAttribute('srcdoc')) return false;"
        "    const src = frame.getAttribute('src');"
        "    if (!src) return false;"
        "    let address;"
        "    try { address = new URL(src, document.baseURI); } catch (e) { return false; }"
        "    if (address.protocol === 'about:' || address.protocol === 'javascript:')"
        "      return false;"
        "    return address.origin !== ownOrigin;"
        "  };"
        "  const reload = (frame) => {"
        "    if (frame.hasAttribute('srcdoc'))"
        "      frame.setAttribute('srcdoc', frame.getAttribute('srcdoc'));"
        "    else"
        "      frame.setAttribute('src', frame.getAttribute('src') || 'about:blank');"
        "  };"
        "  const guard = (frame, showsForeign) => {"
        "    let state = guarded.get(frame);"
        "    if (!state && !showsForeign && !foreignAddress(frame)) return;"
        "    const current = frame.getAttribute('sandbox');"
        "    if (!state) {"
        "      state = { own: current, given: null };"
        "      guarded.set(frame, state);"
        "    } else if (current !== state.given) {"
        "      state.own = current;"
        "    }"
        "    const wanted = state.own === null ? kept.join(' ') :"
        "      state.own.split(/\\s+/).filter((t) => kept.includes(t.toLowerCase())).join(' ');"
        "    state.given = wanted;"
        "    if (current === wanted) return;"
        "    frame.setAttribute('sandbox', wanted);"
        "    if (frame.isConnected) reload(frame);"
        "  };"
        "  const guardAll = (node) => {"
        "    if (isFrame(node)) guard(node, false);"
        "    if (node.querySelectorAll)"
        "      for (const frame of node.querySelectorAll('iframe')) guard(frame, false);"
        "  };"
        "  new MutationObserver((records) => {"
        "    for (const record of records) {"
        "      if (record.type === 'attributes') {"
        "        if (isFrame(record.target)) guard(record.target, false);"
        "      } else {"
        "        for (const node of record.addedNodes) guardAll(node);"
        "      }"
        "    }"
        "  }).observe(document, { childList: true, subtree: true, attributes: true,"
        "                         attributeFilter: ['src', 'srcdoc', 'sandbox'] });"
        // A frame's load does not bubble: it is caught on its way down.
        "  document.addEventListener('load', (event) => {"
        "    const frame = event.target;"
        "    if (isFrame(frame) && !guarded.has(frame) && frame.contentWindow &&"
        "        frame.contentDocument === null)"
        "      guard(frame, true);"
        "  }, true);"
        "})();"));
    page.scripts().insert(guard);
}

} // namespace platform
