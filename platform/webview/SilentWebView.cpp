#include "SilentWebView.h"

#include "SilentWebPage.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace platform
{

SilentWebView::SilentWebView(QWidget *parent)
    : QWebEngineView(parent), m_profile(new QWebEngineProfile(this))
{
    // A profile without a storage name is off the record: cookies, cache and
    // site data live in memory only.
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });
    setPage(new SilentWebPage(m_profile, this));
    setContextMenuPolicy(Qt::NoContextMenu);
}

SilentWebView::~SilentWebView()
{
    // The page must go before the profile it was made with.
    delete page();
}

} // namespace platform
