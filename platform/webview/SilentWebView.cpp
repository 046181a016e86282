#include "SilentWebView.h"

#include "AppConfig.h"
#include "DeclinedDialogs.h"
#include "PlayerClicks.h"
#include "SilentWebPage.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace platform
{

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
    setPage(new SilentWebPage(m_profile, *m_clicks, caFile, this));
    setContextMenuPolicy(Qt::NoContextMenu);
}

SilentWebView::~SilentWebView()
{
    // The page must go before the profile it was made with.
    delete page();
}

} // namespace platform
