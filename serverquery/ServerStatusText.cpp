/*
 * Turns a query's outcome into what the player reads: displayText cleans and cuts every string
 * from the server, statusLine builds the one-line summary, playerRows and durationText format the
 * list, and statusHtml puts both in an HTML fragment with the server's strings escaped. Labels are
 * French, and count chooses between a label's singular and plural forms.
 */
#include "ServerStatusText.h"

#include <QList>

#include <cmath>

namespace serverquery
{
namespace
{

const QString Separator = QStringLiteral(" · ");

QString count(int value, const char *singular, const char *plural)
{
    // French puts 0 and 1 in the singular.
    return QString::fromUtf8(value > 1 ? plural : singular);
}

// Whatever a text layout takes for the end of a line or paragraph: shown as
// a space, so that one line stays one line.
bool breaksLine(char32_t c)
{
    switch (c) {
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case 0x85:   // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

} // namespace

QString displayText(const QString &fromServer, int maxChars)
{
    if (maxChars <= 0)
        return QString();
    // Counted in code points, so that no pair of surrogates is cut in two.
    QString shown;
    int count = 0;
    qsizetype lastStart = 0;
    // Breaks become spaces before the control check, since tab, newline and U+0085 are themselves
    // control characters and would otherwise be dropped.
    for (char32_t c : fromServer.toUcs4()) {
        if (breaksLine(c)) {
            c = U' ';
        } else {
            const QChar::Category category = QChar::category(c);
            if (category == QChar::Other_Control || category == QChar::Other_Format)
                continue;
        }
        // Tested before appending, so the cut happens only when one more character exists: with
        // maxChars 3, "abc" stays whole, while for "abcd" the arrival of d removes c and appends
        // the ellipsis, giving "ab…".
        if (count == maxChars) {
            shown.truncate(lastStart);
            shown += QChar(0x2026); // an ellipsis where the rest was cut
            break;
        }
        lastStart = shown.size();
        shown += QChar::fromUcs4(c);
        ++count;
    }
    // Also removes the spaces that breaks at either end became.
    return shown.trimmed();
}

QString statusLine(const QueryOutcome &outcome)
{
    const auto *status = std::get_if<ServerStatus>(&outcome);
    // Any QueryError, timeout included, gives the same unavailable text.
    if (!status)
        return QString::fromUtf8(UnavailableText);
    const ServerInfo &info = status->info;
    QString players = QStringLiteral("%1/%2 %3")
                          .arg(info.players)
                          .arg(info.maxPlayers)
                          .arg(count(info.players, "joueur", "joueurs"));
    if (info.bots > 0)
        players +=
            QStringLiteral(" (dont %1 %2)").arg(info.bots).arg(count(info.bots, "bot", "bots"));
    QString line = QStringLiteral("En ligne") + Separator + players;
    // Cut to the default 64 code points; a map name that cleans to nothing is left out with its
    // separator.
    const QString map = displayText(info.map);
    if (!map.isEmpty())
        line += Separator + map;
    if (info.password)
        line += Separator + QStringLiteral("avec mot de passe");
    if (status->roundTrip)
        line += Separator + QStringLiteral("%1 ms").arg(qint64(status->roundTrip->count()));
    return line;
}

QString durationText(float seconds)
{
    // Negative, non-finite or over 1e9 seconds show a dash; the bound keeps the conversion within
    // a 32-bit long.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 1e9f)
        return QStringLiteral("—");
    // The fraction is dropped: 3725.7 gives total 3725, hours 1, minutes 62 % 60 = 2, so "1 h 02
    // min".
    const long total = long(seconds);
    const long hours = total / 3600;
    const long minutes = total / 60 % 60;
    if (hours > 0)
        return QStringLiteral("%1 h %2 min").arg(hours).arg(minutes, 2, 10, QLatin1Char('0'));
    if (minutes > 0)
        return QStringLiteral("%1 min %2 s").arg(minutes).arg(total % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 s").arg(total);
}

std::vector<PlayerRow> playerRows(const std::vector<Player> &players)
{
    std::vector<PlayerRow> rows;
    rows.reserve(players.size());
    for (const Player &player : players) {
        // A name that cleans to nothing shows as a player still connecting.
        QString name = displayText(player.name, 32);
        if (name.isEmpty())
            name = QStringLiteral("(en connexion)");
        rows.push_back({name, QString::number(player.score), durationText(player.seconds)});
    }
    return rows;
}

QString statusHtml(const std::optional<QueryOutcome> &outcome)
{
    if (!outcome)
        return {};
    // The status line holds the map name from the server, so it is escaped too.
    QString html =
        QStringLiteral("<p class=\"server-line\">%1</p>").arg(statusLine(*outcome).toHtmlEscaped());
    const auto *status = std::get_if<ServerStatus>(&*outcome);
    if (!status || !status->players)
        return html;
    if (status->players->empty())
        return html +
               QStringLiteral("<p class=\"players-none\">Personne ne joue en ce moment.</p>");
    html += QStringLiteral("<table class=\"players\"><thead><tr><th>Joueur</th><th>Score</th>"
                           "<th>Temps</th></tr></thead><tbody>");
    for (const PlayerRow &row : playerRows(*status->players))
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(row.name.toHtmlEscaped(), row.score, row.time);
    return html + QStringLiteral("</tbody></table>");
}

} // namespace serverquery
