#include "PageArrival.h"

#include "AddressPolicy.h"
#include "LoadErrors.h"

#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

namespace platform
{

PageArrival::PageArrival(QWebEnginePage &page) : QObject(&page), m_page(page)
{
    connect(&page, &QWebEnginePage::loadingChanged, this, &PageArrival::loadingChanged);
}

void PageArrival::loadingChanged(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_loadStartedAt = QDateTime::currentDateTimeUtc();
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        emit arrived();
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        if (documentCameSinceLoadStart())
            emit arrived();
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain ||
            (info.errorCode() == AbortedLoad && documentCameSinceLoadStart()))
            emit arrived();
        return;
    }
}

bool PageArrival::documentCameSinceLoadStart() const
{
    // The history's current entry is made when a document arrives.
    const QWebEngineHistoryItem shown = m_page.history()->currentItem();
    return m_loadStartedAt.isValid() && shown.isValid() && shown.lastVisited() >= m_loadStartedAt &&
           IsWebAddress(shown.url());
}

} // namespace platform
