#pragma once

#include "PageLoads.h"

#include <QObject>

class QWebEngineLoadingInfo;
class QWebEnginePage;

namespace platform
{

// Says when a page holds a document worth showing: one the site sent,
// whatever its HTTP status (a maintenance page answering 503 is the site's
// word), the program's own, or the site's document whose load was cut short
// after it arrived (its own script sending the page elsewhere, a stop). Not
// Chromium's error pages, which the program's own page replaces.
class PageArrival : public QObject
{
    Q_OBJECT

public:
    explicit PageArrival(QWebEnginePage &page);

signals:
    void arrived();

private:
    void loadingChanged(const QWebEngineLoadingInfo &info);
    bool documentCameSinceLoadStart() const;

    QWebEnginePage &m_page;
    HistoryMark m_historyAtLoadStart;
};

} // namespace platform
