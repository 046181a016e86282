#pragma once

#include "CertificateOverride.h"

#include <QPointer>
#include <QWebEngineView>

class QWebEngineProfile;

namespace platform
{

class ClickNeededNote;
class PlayerClicks;
class UnreachablePage;

// The embedded HTML view. It keeps nothing between starts (its own
// off-the-record profile), never shows a dialog, and hands an address its
// page opens in a new window to the user's browser only in answer to the
// player's click (SilentWebPage says what else it refuses). Its pages are
// asked for in French. When a page cannot be reached at all, the view shows
// the page of the program's own named by unreachablePage (a resource or file
// path), if any. A page whose renderer process dies is reloaded once by
// itself; when the renderer dies again soon after, renderingStopped() says
// so, and only a reload brings the page back.
class SilentWebView : public QWebEngineView
{
    Q_OBJECT
    Q_PROPERTY(QString unreachablePage READ unreachablePage WRITE setUnreachablePage)
    Q_PROPERTY(QString unreachableDetails READ unreachableDetails WRITE setUnreachableDetails)

public:
    // Trusts the authorities of the build's CA file, if it was built with
    // one, besides the system's.
    explicit SilentWebView(QWidget *parent = nullptr);
    // Trusts what trustAnyway trusts instead.
    SilentWebView(QWidget *parent, CertificateOverride trustAnyway);
    ~SilentWebView() override;

    QString unreachablePage() const { return m_unreachablePath; }
    void setUnreachablePage(const QString &path);
    QString unreachableDetails() const;
    void setUnreachableDetails(const QString &html);

signals:
    // The view holds a document to show: the site's (whatever its HTTP
    // status, even when its load was cut short) or the program's own; not an
    // error page of the engine's.
    void documentShown();
    // The renderer died twice within a short time: the view shows nothing.
    void renderingStopped();

private:
    QWebEngineProfile *m_profile;
    PlayerClicks *m_clicks;
    UnreachablePage *m_unreachable;
    QPointer<ClickNeededNote> m_clickNeeded;
    QString m_unreachablePath;
};

} // namespace platform
