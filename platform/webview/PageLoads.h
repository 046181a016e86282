#pragma once

// What the status page's observers of a page's loads read alike.

class QDateTime;
class QWebEnginePage;

namespace platform
{

// Chromium's net::ERR_ABORTED, as a load's error code: the load was given up
// for another, or stopped.
inline constexpr int AbortedLoad = -3;

// Whether a document arrived in the page at or after start: the history's
// current entry is made when one does.
bool documentArrivedSince(const QWebEnginePage &page, const QDateTime &start);

} // namespace platform
