/*
 * Reads a published status document in stages that grow in cost: a byte count, a depth scan of the
 * raw bytes, a JSON parse, then typed checks of each key through boundedString, wholeNumber and
 * playersOf. Any failure gives QueryError::Timeout with Unusable and a short reason. A well-formed
 * document is then judged by its online flag and by its age against now, and only a fresh online
 * one yields a ServerStatus.
 */
#include "PublishedStatus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>
#include <optional>

namespace serverquery
{
namespace
{

constexpr int Format = 1;

PublishedReading unusable(const char *why)
{
    return {QueryError::Timeout, PublishedProblem::Unusable, QString::fromLatin1(why)};
}

// The deepest nesting of arrays and objects, counted on the bytes before
// any parsing, so that a deep document costs nothing more than its scan.
// Stops counting past limit.
int nestingDepth(QByteArrayView bytes, int limit)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : bytes) {
        // Brackets inside strings do not count, and a backslash hides the next character, so an
        // escaped quote does not end the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
            // Returns as soon as the limit is passed: with limit 4, a fifth opening bracket
            // returns 5 without scanning the rest.
            if (deepest > limit)
                return deepest;
        } else if (c == '}' || c == ']') {
            // Not checked against zero: an unbalanced closer can only lower the count, and the
            // parse that follows refuses such a document.
            --depth;
        }
    }
    return deepest;
}

// A string within its bound, in UTF-8 bytes as it came.
std::optional<QString> boundedString(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    QString text = value.toString();
    // Measured in UTF-8 bytes, not QString length: 100 characters of a three-byte script are 300
    // bytes and over the 256 bound.
    if (text.toUtf8().size() > MaxPublishedStringBytes)
        return std::nullopt;
    return text;
}

// A whole number from lowest to highest.
std::optional<qint64> wholeNumber(const QJsonValue &value, qint64 lowest, qint64 highest)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // JSON numbers arrive as doubles: 12.0 passes as 12, while 12.5, NaN or infinity fail; the
    // range is checked before the cast, so for the bounds used here the cast stays in range.
    if (!std::isfinite(number) || number != std::floor(number) || number < double(lowest) ||
        number > double(highest))
        return std::nullopt;
    return qint64(number);
}

std::optional<std::vector<Player>> playersOf(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray list = value.toArray();
    if (list.size() > MaxPublishedPlayers)
        return std::nullopt;
    std::vector<Player> players;
    players.reserve(std::size_t(list.size()));
    for (const QJsonValue &entry : list) {
        if (!entry.isObject())
            return std::nullopt;
        const QJsonObject object = entry.toObject();
        const auto name = boundedString(object.value(QLatin1String("name")));
        const auto score =
            wholeNumber(object.value(QLatin1String("score")), std::numeric_limits<qint32>::min(),
                        std::numeric_limits<qint32>::max());
        const QJsonValue seconds = object.value(QLatin1String("seconds"));
        // Seconds need only be finite and not negative; a fraction is kept, narrowed to float.
        if (!name || !score || !seconds.isDouble() || !std::isfinite(seconds.toDouble()) ||
            seconds.toDouble() < 0)
            return std::nullopt;
        players.push_back({*name, qint32(*score), float(seconds.toDouble())});
    }
    return players;
}

} // namespace

QDateTime httpDate(const QString &header)
{
    // HTTP writes its dates in GMT, which Qt's RFC 2822 reading takes only as
    // an offset.
    const QString gmt = QStringLiteral(" GMT");
    // Only a header ending in " GMT" is read, and that suffix is replaced by "+0000" before the
    // RFC 2822 parse.
    if (!header.endsWith(gmt))
        return {};
    return QDateTime::fromString(header.chopped(gmt.size()) + QStringLiteral(" +0000"),
                                 Qt::RFC2822Date);
}

PublishedReading readPublishedStatus(QByteArrayView document, const QDateTime &now)
{
    if (document.size() > MaxPublishedBytes)
        return unusable("larger than its bound");
    if (nestingDepth(document, MaxPublishedDepth) > MaxPublishedDepth)
        return unusable("nested too deep");
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(document.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return unusable("not a JSON object");
    const QJsonObject root = json.object();
    // A missing or non-number format gives nullopt, which differs from Format and so is refused.
    if (wholeNumber(root.value(QLatin1String("format")), Format, Format) != Format)
        return unusable("not of format 1");
    const auto updatedText = boundedString(root.value(QLatin1String("updated")));
    const QDateTime updated =
        updatedText ? QDateTime::fromString(*updatedText, Qt::ISODate) : QDateTime();
    // A time without its offset would be read in the local zone, which is
    // not the publisher's.
    if (!updated.isValid() || updated.timeSpec() == Qt::LocalTime)
        return unusable("no valid time of update");
    const QJsonValue online = root.value(QLatin1String("online"));
    if (!online.isBool())
        return unusable("no online flag");

    const qint64 age = updated.secsTo(now);
    // The age is taken both ways: a document updated 130 seconds after now is as stale as one
    // updated 130 seconds before.
    const bool fresh = std::abs(age) <= MaxPublishedAge.count();
    // An offline document needs no other keys: it reads Offline when fresh and Stale otherwise.
    if (!online.toBool())
        return {
            QueryError::Timeout, fresh ? PublishedProblem::Offline : PublishedProblem::Stale, {}};

    ServerInfo info;
    const auto name = boundedString(root.value(QLatin1String("name")));
    const auto map = boundedString(root.value(QLatin1String("map")));
    const auto count = wholeNumber(root.value(QLatin1String("players")), 0, 255);
    const auto most = wholeNumber(root.value(QLatin1String("max_players")), 0, 255);
    auto players = playersOf(root.value(QLatin1String("player_list")));
    if (!name || !map || !count || !most || !players)
        return unusable("a missing key or one of the wrong type");
    // Freshness is checked only after the keys, so an old document with a bad key reads Unusable,
    // not Stale.
    if (!fresh)
        return {QueryError::Timeout, PublishedProblem::Stale, {}};
    info.name = *name;
    info.map = *map;
    info.players = quint8(*count);
    info.maxPlayers = quint8(*most);
    return {ServerStatus{std::move(info), std::move(players), std::nullopt},
            PublishedProblem::None,
            {}};
}

} // namespace serverquery
