/*
 * Answers a renderer's death with a deferred reload, unless the last death that was answered with
 * a reload lies within window_, or the page was already given up on. In those cases it emits
 * gaveUp() and stops the timer. Only a load that succeeds clears givenUp_.
 */
#include "RendererRestart.h"

#include <QDebug>
#include <QTimer>
#include <QWebEnginePage>

namespace platform
{

RendererRestart::RendererRestart(QWebEnginePage &page, std::chrono::milliseconds window)
    : QObject(&page), page_(page), window_(window)
{
    connect(&page, &QWebEnginePage::renderProcessTerminated, this, &RendererRestart::rendererDied);
    connect(&page, &QWebEnginePage::loadFinished, this, &RendererRestart::loadFinished);
}

void RendererRestart::loadFinished(bool ok)
{
    if (ok)
        givenUp_ = false;
}

void RendererRestart::rendererDied()
{
    qWarning().noquote() << "Status page: the web engine's renderer process ended";
    // With a window of 10 s, a death 4 s after the last reloaded one gives up, and a death 12 s
    // after it reloads again.
    if (givenUp_ || (sinceRestart_.isValid() && !sinceRestart_.hasExpired(window_.count()))) {
        givenUp_ = true;
        sinceRestart_.invalidate();
        emit gaveUp();
        return;
    }
    sinceRestart_.start();
    // Not from within the engine's own notice of the death.
    QTimer::singleShot(0, this, [this] { page_.triggerAction(QWebEnginePage::Reload); });
}

} // namespace platform
