#include "SilentWebView.h"

#include "AppConfig.h"
#include "DeclinedDialogs.h"
#include "PageFocus.h"
#include "PlayerClicks.h"
#include "SilentWebPage.h"
#include "UnreachablePage.h"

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
    new PageFocus(*this);
    // A profile without a storage name is off the record: cookies, cache and
    // site data live in memory only.
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });
    m_profile->setHttpAcceptLanguage(QStringLiteral("fr"));
    auto *page = new SilentWebPage(m_profile, *m_clicks, caFile, this);
    m_unreachable = new UnreachablePage(*page, ReachDeadline);
    setPage(page);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void SilentWebView::setUnreachablePage(const QString &path)
{
    m_unreachablePath = path;
    QFile file(path);
    m_unreachable->setHtml(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                                          : QString());
}

QString SilentWebView::unreachableDetails() const
{
    return m_unreachable->details();
}

void SilentWebView::setUnreachableDetails(const QString &html)
{
    m_unreachable->setDetails(html);
}

SilentWebView::~SilentWebView()
{
    // The page must go before the profile it was made with.
    delete page();
}

} // namespace platform
