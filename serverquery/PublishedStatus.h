#pragma once

// The game server's state as a community's site publishes it: a small JSON
// document that a publisher program writes from its own queries, read by
// launchers in place of asking the game server. Pure: the caller fetches the
// bytes and says what time it is.
//
//   {"format": 1, "updated": "2026-12-13T22:40:00Z", "online": true,
//    "name": "...", "map": "...", "players": 12, "max_players": 32,
//    "player_list": [{"name": "...", "score": 12, "seconds": 1234}]}
//
// "online": false stands alone (the game server did not answer the
// publisher). Keys not named here are ignored.

#include "ServerQueryExchange.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <chrono>

namespace serverquery
{

// The document's bounds: a longer body is not read, and a deeper nesting, a
// longer string or a longer player list make it unusable.
inline constexpr qsizetype MaxPublishedBytes = 64 * 1024;
inline constexpr int MaxPublishedDepth = 4;
inline constexpr qsizetype MaxPublishedStringBytes = 256;
inline constexpr int MaxPublishedPlayers = 256;
// A document updated longer ago than this (or further ahead: a clock gone
// wrong) no longer says how the game server is.
inline constexpr std::chrono::seconds MaxPublishedAge{120};

enum class PublishedProblem {
    None,     // the facts, fresh
    Offline,  // the game server did not answer the publisher
    Stale,    // updated too long before now
    Unusable, // not a document of this format
};

struct PublishedReading {
    // The facts, or QueryError::Timeout: the game server's state is not
    // known. The player list is there whenever the document has one; no
    // round trip, as nothing here timed the game server.
    QueryOutcome outcome = QueryError::Timeout;
    PublishedProblem problem = PublishedProblem::Unusable;
    // For Unusable, a few English words for the log.
    QString why;
};

// The time an HTTP Date header names ("Sun, 13 Dec 2026 22:40:00 GMT");
// invalid when it names none.
QDateTime httpDate(const QString &header);

// now: the time the document was served at (the response's Date header), or
// the local clock's when the response had no date.
PublishedReading readPublishedStatus(QByteArrayView document, const QDateTime &now);

} // namespace serverquery
