#include "SilentWebView.h"

#include "AppConfig.h"
#include "ClickNeededNote.h"
#include "DeclinedDialogs.h"
#include "PageArrival.h"
#include "PageFocus.h"
#include "PlayerClicks.h"
#include "RendererRestart.h"
#include "SelectionGuard.h"
#include "SilentWebPage.h"
#include "UnreachablePage.h"
#ifdef LAUNCHER_TRUSTS_CA_FILE
#include "CertificateTrust.h"
#endif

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
// A renderer that dies again this soon after a reload is not brought back by
// another one (a page that exhausts memory would be killed over and over).
constexpr std::chrono::seconds RestartWindow{60};

// Only test and demo builds, made for a local site with an authority of its
// own, trust more than the system's authorities.
CertificateOverride buildsOwnOverride()
{
#ifdef LAUNCHER_TRUSTS_CA_FILE
    return trustAuthoritiesOf(QString::fromUtf8(app::CaFile));
#else
    return {};
#endif
}

} // namespace

SilentWebView::SilentWebView(QWidget *parent) : SilentWebView(parent, buildsOwnOverride()) {}

SilentWebView::SilentWebView(QWidget *parent, CertificateOverride trustAnyway)
    : QWebEngineView(parent), m_profile(new QWebEngineProfile(this)),
      m_clicks(new PlayerClicks(*this))
{
    new DeclinedDialogs(*this);
    new PageFocus(*this);
    new SelectionGuard(this);
    // A profile without a storage name is off the record: cookies, cache and
    // site data live in memory only.
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });
    m_profile->setHttpAcceptLanguage(QStringLiteral("fr"));
    auto *page = new SilentWebPage(m_profile, *m_clicks, std::move(trustAnyway), this);
    page->setObjectName(QStringLiteral("statusPage"));
    connect(page, &SilentWebPage::clickNeeded, this, [this] {
        if (!m_clickNeeded)
            m_clickNeeded = new ClickNeededNote(*this);
        m_clickNeeded->showNote();
    });
    m_unreachable = new UnreachablePage(*page, ReachDeadline);
    connect(new PageArrival(*page), &PageArrival::arrived, this, &SilentWebView::documentShown);
    connect(new RendererRestart(*page, RestartWindow), &RendererRestart::gaveUp, this,
            &SilentWebView::renderingStopped);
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
