#pragma once

// What the status page's observers of a page's loads read alike.

#include <QDateTime>
#include <QUrl>

class QWebEnginePage;

namespace platform
{

// Chromium's net::ERR_ABORTED, as a load's error code: the load was given up
// for another, or stopped.
inline constexpr int AbortedLoad = -3;

// Where a page's history stood at one moment: its length, its current entry
// and when that entry was last visited. A document arriving makes a new
// current entry, or visits the current one again (a reload).
struct HistoryMark {
    int count = 0;
    int index = -1;
    QUrl url;
    QDateTime lastVisited;

    bool operator==(const HistoryMark &other) const;
    bool operator!=(const HistoryMark &other) const { return !(*this == other); }
};

HistoryMark markHistory(const QWebEnginePage &page);

// Whether a document arrived in the page since the mark was taken (when a
// load began): the history moved on from it. The history is compared with
// itself, never with the clock, which may be stepped back or forth meanwhile
// (the network time fixed right after boot).
bool documentArrivedSince(const QWebEnginePage &page, const HistoryMark &mark);

} // namespace platform
