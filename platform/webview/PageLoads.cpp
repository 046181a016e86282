#include "PageLoads.h"

#include <QDateTime>
#include <QWebEngineHistory>
#include <QWebEnginePage>

namespace platform
{

bool documentArrivedSince(const QWebEnginePage &page, const QDateTime &start)
{
    const QWebEngineHistoryItem shown = page.history()->currentItem();
    return start.isValid() && shown.isValid() && shown.lastVisited() >= start;
}

} // namespace platform
