/*
 * Turns the page's load notices into one arrived() signal. Each load's start marks the history. A
 * success counts at once, and so does a failure that carries an HTTP status. A stop, or an abort,
 * counts only if a web document entered the history after that mark.
 */
#include "PageArrival.h"

#include "AddressPolicy.h"
#include "PageLoads.h"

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
        m_historyAtLoadStart = markHistory(m_page);
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        emit arrived();
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        if (documentCameSinceLoadStart())
            emit arrived();
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // An HTTP status means the site answered with its own document. A load aborted before any
        // document came emits nothing.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain ||
            (info.errorCode() == AbortedLoad && documentCameSinceLoadStart()))
            emit arrived();
        return;
    }
}

bool PageArrival::documentCameSinceLoadStart() const
{
    return documentArrivedSince(m_page, m_historyAtLoadStart) &&
           IsWebAddress(m_page.history()->currentItem().url());
}

} // namespace platform
