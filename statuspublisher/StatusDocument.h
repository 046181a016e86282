#pragma once

// The published status document: what one round of queries found out about
// the game server, as UTF-8 JSON that launchers read over HTTPS in place of
// asking the game server themselves. Pure: the publisher's loop reads and
// writes the file, this only says what belongs in it.
//
//     {
//       "format": 1,
//       "updated": "2026-12-13T22:40:00Z",
//       "online": true,
//       "name": "TOLVERN Sandbox",
//       "map": "ile_centrale",
//       "players": 12,
//       "max_players": 32,
//       "player_list": [
//         {"name": "Maëlle", "score": 12, "seconds": 1234}
//       ]
//     }
//
// A server that did not answer is "online": false with no further keys; one
// that gave its facts but not its players in time has an empty
// "player_list" (launchers require the key).

#include "ServerQueryExchange.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>

#include <chrono>
#include <optional>

namespace statuspublisher
{

inline constexpr int DocumentFormat = 1;
// A document whose "updated" is this old is written again even when nothing
// else changed, so that launchers, which take one older than two minutes
// for a publisher gone, never see it stale.
inline constexpr std::chrono::seconds Heartbeat{60};
// Launchers refuse a document with a longer string: names and maps are cut
// to this many bytes of UTF-8, at a character's start.
inline constexpr qsizetype MostTextBytes = 256;

// The document for a round's outcome, "updated" being the round's time
// (UTC, to the second).
QByteArray statusDocument(const serverquery::QueryOutcome &outcome, const QDateTime &updated);

// The "updated" time a document of this format carries, if it carries one.
std::optional<QDateTime> updatedOf(QByteArrayView document);

// What to write after a round at `now`, given the file's current content
// (none when there is no ordinary file): nothing when the current document
// says the same apart from its "updated", and that is less than Heartbeat
// old; otherwise the new document. An "updated" ahead of `now` (the clock
// went back) is rewritten too.
std::optional<QByteArray> documentToWrite(const std::optional<QByteArray> &current,
                                          const serverquery::QueryOutcome &outcome,
                                          const QDateTime &now);

} // namespace statuspublisher
