#include "OpenAddress.h"

#ifdef __linux__
#include "ReapedChild.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <memory>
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

void handOverAddress(const QString &address, QObject *context, std::function<void(bool)> answer)
{
#ifdef __linux__
    // The application owns the child's watch, not the context: xdg-open is
    // reaped even after the window is gone, and left to go on, never waited
    // for nor stopped, when the application ends before it.
    ReapedChild *xdgOpen =
        ReapedChild::start(QStringLiteral("xdg-open"), {address}, QCoreApplication::instance());
    if (!xdgOpen) {
        QMetaObject::invokeMethod(
            context, [answer] { answer(false); }, Qt::QueuedConnection);
        return;
    }
    const auto reply = [answer, answered = std::make_shared<bool>(false)](bool started) {
        if (*answered)
            return;
        *answered = true;
        answer(started);
    };
    QObject::connect(xdgOpen, &ReapedChild::ended, context, reply);
    // Gone with the watch once xdg-open has ended.
    auto *bound = new QTimer(xdgOpen);
    bound->setSingleShot(true);
    QObject::connect(bound, &QTimer::timeout, context, [reply] { reply(true); });
    bound->start(HandOverBoundMilliseconds);
#else
    const bool started = openAddress(address);
    QMetaObject::invokeMethod(
        context, [answer, started] { answer(started); }, Qt::QueuedConnection);
#endif
}

} // namespace platform
