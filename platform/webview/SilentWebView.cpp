#include "SilentWebView.h"

#include "AppConfig.h"
#include "DeclinedDialogs.h"
#include "PlayerClicks.h"
#include "SilentWebPage.h"
#include "UnreachablePage.h"

#include <QChildEvent>
#include <QFile>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace platform
{
namespace
{

// Long enough for a slow site on a slow line; a site that has sent nothing
// by then is not going to.
constexpr std::chrono::seconds ReachDeadline{20};

} // namespace

SilentWebView::SilentWebView(QWidget *parent)
    : SilentWebView(parent, QString::fromUtf8(app::CaFile))
{
}

SilentWebView::SilentWebView(QWidget *parent, const QString &caFile)
    : QWebEngineView(parent), m_profile(new QWebEngineProfile(this)),
      m_clicks(new PlayerClicks(*this))
{
    new DeclinedDialogs(*this);
    // A profile without a storage name is off the record: cookies, cache and
    // site data live in memory only.
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });
    m_profile->setHttpAcceptLanguage(QStringLiteral("fr"));
    auto *page = new SilentWebPage(m_profile, *m_clicks, caFile, this);
    m_unreachable = new UnreachablePage(*page, ReachDeadline);
    setPage(page);
    setContextMenuPolicy(Qt::NoContextMenu);
    // A place in the form's tab order, which the page's own widget takes
    // over once it exists.
    setFocusPolicy(Qt::TabFocus);
}

void SilentWebView::setUnreachablePage(const QString &path)
{
    m_unreachablePath = path;
    QFile file(path);
    m_unreachable->setHtml(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                                          : QString());
}

// The page's own widget, which takes the keyboard for the view, is made only
// once a page loads, and Qt then moves the view behind the widgets that the
// form put after it in the tab order. The first of those is noted when the
// widget comes, and put back after the view once the widget has the focus.
bool SilentWebView::event(QEvent *event)
{
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) {
        // The profile, made before the view's own members, is no widget.
        const QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            keepTabOrder(event->type(), child);
    }
    return QWebEngineView::event(event);
}

void SilentWebView::keepTabOrder(QEvent::Type type, const QObject *child)
{
    if (type == QEvent::ChildAdded && !focusProxy()) {
        m_follower = nullptr;
        for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
            if (!isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)) {
                m_follower = w;
                break;
            }
        }
    } else if (type == QEvent::ChildPolished && child == focusProxy() && m_follower) {
        QWidget::setTabOrder(this, m_follower);
        m_follower = nullptr;
    }
}

SilentWebView::~SilentWebView()
{
    // The page must go before the profile it was made with.
    delete page();
}

} // namespace platform
