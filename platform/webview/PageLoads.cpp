/*
 * Records where a page's history stands and compares two such marks field by field. A new entry, a
 * moved index or a fresh visit of the same entry each count as a change.
 */
#include "PageLoads.h"

#include <QWebEngineHistory>
#include <QWebEnginePage>

namespace platform
{

bool HistoryMark::operator==(const HistoryMark &other) const
{
    return count == other.count && index == other.index && url == other.url &&
           lastVisited == other.lastVisited;
}

HistoryMark markHistory(const QWebEnginePage &page)
{
    const QWebEngineHistory &history = *page.history();
    const QWebEngineHistoryItem current = history.currentItem();
    // An empty history gives the default mark, count 0, which documentArrivedSince never takes for
    // an arrival.
    if (history.count() == 0 || !current.isValid())
        return {};
    return {history.count(), history.currentItemIndex(), current.url(), current.lastVisited()};
}

bool documentArrivedSince(const QWebEnginePage &page, const HistoryMark &mark)
{
    const HistoryMark now = markHistory(page);
    return now.count > 0 && now != mark;
}

} // namespace platform
