#pragma once

// What the player is told of a query's outcome: the one line of the home
// page, the rows of the player list, and both as an HTML fragment for the
// launcher's own pages. Everything the server sent is shown as plain text.

#include "ServerQueryExchange.h"

#include <QString>

#include <optional>
#include <vector>

namespace serverquery
{

inline constexpr char UnavailableText[] = "État du serveur indisponible";

// A string from the server made fit to show on one line: line and paragraph
// breaks (U+2028, U+2029, U+0085 and the ASCII ones) shown as spaces, other
// control and formatting characters (direction overrides) removed, cut at
// maxChars code points (nothing at all for 0 or less).
QString displayText(const QString &fromServer, int maxChars = 64);

// "En ligne · 12/32 joueurs · ile_centrale · 38 ms", with the bots and the
// password if any, and the round trip when it was measured; UnavailableText
// when the server did not answer.
QString statusLine(const QueryOutcome &outcome);

struct PlayerRow {
    QString name;
    QString score;
    QString time; // on the server, e.g. "1 h 05 min"
};
std::vector<PlayerRow> playerRows(const std::vector<Player> &players);
QString durationText(float seconds);

// The line and the player list as an HTML fragment, every server string
// escaped; empty while no query has ended.
QString statusHtml(const std::optional<QueryOutcome> &outcome);

} // namespace serverquery
