/*
 * Builds the published JSON document as bytes in one fixed layout, and decides after each round
 * whether the file on disk must be replaced. statusDocument writes the keys in a set order and
 * spacing. updatedOf reads "updated" back with a pattern that matches only that layout, so the two
 * must change together. documentToWrite rounds the round's time to the second, builds the fresh
 * document, then builds it again with the file's own "updated". When those bytes equal the file
 * and the file is younger than Heartbeat, nothing is written.
 */
#include "StatusDocument.h"

#include <QRegularExpression>

#include <cmath>
#include <variant>

namespace statuspublisher
{
namespace
{

// The text's UTF-8 cut to at most MostTextBytes, at a character's start.
QByteArray boundedUtf8(const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= MostTextBytes)
        return utf8;
    // utf8.at(end) is the first byte cut off. If it continues a character, end steps back to that
    // character's lead byte, so the whole character is dropped: an "é" in bytes 255–256 leaves 255
    // bytes.
    qsizetype end = MostTextBytes;
    // Continuation bytes (10xxxxxx) belong to the character before them.
    while (end > 0 && (static_cast<unsigned char>(utf8.at(end)) & 0xC0) == 0x80)
        --end;
    utf8.truncate(end);
    return utf8;
}

// A JSON string of the text, its characters as UTF-8 and only what JSON
// requires escaped.
QByteArray jsonString(const QString &text)
{
    QByteArray out = "\"";
    // Bytes of 0x80 and above pass through unescaped, so multi-byte UTF-8 characters stay whole.
    for (const char c : boundedUtf8(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += QByteArray("\\u00") + QByteArray::number(byte, 16).rightJustified(2, '0');
        } else {
            out += c;
        }
    }
    return out + '"';
}

QByteArray timeText(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toLatin1();
}

// Whole seconds on the server; a negative or not-a-number time, which only
// a broken server sends, is 0.
qint64 wholeSeconds(float seconds)
{
    // A comparison with NaN is false, so this catches NaN as well as zero and negatives.
    if (!(seconds > 0))
        return 0;
    // The cap keeps the cast within qint64; an infinite time becomes 1e12.
    constexpr double Most = 1e12;
    return static_cast<qint64>(std::floor(std::min(double(seconds), Most)));
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

QDateTime toSecond(const QDateTime &time)
{
    const QDateTime utc = time.toUTC();
    // Drops the milliseconds (22:40:00.750 becomes 22:40:00), so a rebuilt document can equal the
    // file's bytes.
    return QDateTime::fromSecsSinceEpoch(utc.toSecsSinceEpoch(), Qt::UTC);
}

} // namespace

QByteArray statusDocument(const serverquery::QueryOutcome &outcome, const QDateTime &updated)
{
    QByteArray out = "{\n";
    out += "  \"format\": " + number(DocumentFormat) + ",\n";
    out += "  \"updated\": \"" + timeText(toSecond(updated)) + "\",\n";
    const auto *status = std::get_if<serverquery::ServerStatus>(&outcome);
    if (!status)
        return out + "  \"online\": false\n}\n";

    const serverquery::ServerInfo &info = status->info;
    out += "  \"online\": true,\n";
    out += "  \"name\": " + jsonString(info.name) + ",\n";
    out += "  \"map\": " + jsonString(info.map) + ",\n";
    out += "  \"players\": " + number(info.players) + ",\n";
    out += "  \"max_players\": " + number(info.maxPlayers) + ",\n";
    out += "  \"player_list\": [";
    static const std::vector<serverquery::Player> NoPlayers;
    const std::vector<serverquery::Player> &players =
        status->players ? *status->players : NoPlayers;
    for (std::size_t i = 0; i < players.size(); ++i) {
        const serverquery::Player &player = players[i];
        out += i == 0 ? "\n" : ",\n";
        out += "    {\"name\": " + jsonString(player.name) +
               ", \"score\": " + number(player.score) +
               ", \"seconds\": " + number(wholeSeconds(player.seconds)) + "}";
    }
    // With no players the list closes on the same line as "[": "player_list": [].
    out += players.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

std::optional<QDateTime> updatedOf(QByteArrayView document)
{
    // The pattern fixes format 1 and the exact spacing, so any other document gives nullopt and is
    // replaced.
    static const QRegularExpression updated(QStringLiteral(
        R"re(^\{\n  "format": 1,\n  "updated": "(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")re"));
    // The key is near the top; the rest of the file is not looked at.
    const QString head =
        QString::fromUtf8(document.first(std::min<qsizetype>(document.size(), 64)));
    const QRegularExpressionMatch match = updated.match(head);
    if (!match.hasMatch())
        return std::nullopt;
    QDateTime time = QDateTime::fromString(match.captured(1), Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    return time.toUTC();
}

std::optional<QByteArray> documentToWrite(const std::optional<QByteArray> &current,
                                          const serverquery::QueryOutcome &outcome,
                                          const QDateTime &now)
{
    // Rounded once, so the fresh document and the age below use the same second.
    const QDateTime round = toSecond(now);
    QByteArray fresh = statusDocument(outcome, round);
    if (!current)
        return fresh;
    const std::optional<QDateTime> updated = updatedOf(*current);
    if (!updated)
        return fresh;
    const qint64 age = updated->secsTo(round);
    // Updated 22:40:00: a round at 22:40:59 gives 59 and may keep the file; one at 22:41:00 gives
    // 60 and rewrites it. A negative age means the clock went back.
    if (age < 0 || age >= Heartbeat.count())
        return fresh;
    // The same document but for its time: the file stays as it is.
    if (statusDocument(outcome, *updated) == *current)
        return std::nullopt;
    return fresh;
}

} // namespace statuspublisher
