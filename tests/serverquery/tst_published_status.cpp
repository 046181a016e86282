// The published document read as the launcher reads it: what the home
// page's line says for each kind of document, as the player reads it, and
// which documents are refused as unusable rather than read as offline.

#include "PublishedStatus.h"
#include "ServerStatusText.h"

#include <QtTest>

using namespace serverquery;

namespace
{

// The time every document's "updated" field holds, read as UTC because of its trailing Z; each row
// gives the response's Date as a number of seconds after it.
const QDateTime Updated =
    QDateTime::fromString(QStringLiteral("2026-12-13T22:40:00Z"), Qt::ISODate);

// Builds a JSON array of count identical entries, each with score 12 and 3725 seconds, putting a
// comma before every entry but the first. For example, players(2) gives [{…},{…}] and players(0)
// gives "[]".
QByteArray players(int count, const QByteArray &name = "Maëlle")
{
    QByteArray list = "[";
    for (int i = 0; i < count; ++i)
        list += (i ? "," : "") + QByteArray(R"({"name": ")") + name +
                R"(", "score": 12, "seconds": 3725})";
    return list + "]";
}

// Each argument is pasted into the JSON as raw text, so passing "\"1\"" makes format a JSON
// string. The count argument is the "players" field, not the length of the list. With max_players
// fixed at 32, the default line reads 12/32. The "motd" key holds nested keys that no row expects
// to be read.
QByteArray online(const QByteArray &map = "ile_centrale", const QByteArray &list = players(1),
                  const QByteArray &format = "1", const QByteArray &count = "12")
{
    return R"({"format": )" + format +
           R"(, "updated": "2026-12-13T22:40:00Z", "online": true, "name": "TOLVERN Sandbox", "map": ")" +
           map + R"(", "players": )" + count + R"(, "max_players": 32, "player_list": )" + list +
           R"(, "motd": {"unknown": ["keys", {"are": "ignored"}]}})";
}

// The line expected whenever the reading gives no status: the offline, stale and unusable rows all
// compare against it.
const QString Unavailable = QString::fromUtf8(UnavailableText);

} // namespace

class PublishedStatusTest : public QObject
{
    Q_OBJECT

private slots:
    void readAsTheLineShowsIt_data();
    void readAsTheLineShowsIt();
    void playerListAsTheDirectPathShowsIt();
    void dateHeaderRead_data();
    void dateHeaderRead();
};

void PublishedStatusTest::readAsTheLineShowsIt_data()
{
    QTest::addColumn<QByteArray>("document");
    // The response's Date in seconds relative to the "updated" time, so it may be negative.
    QTest::addColumn<int>("servedAfter"); // seconds from "updated" to the response's Date
    QTest::addColumn<QString>("line");
    // The problem is stored as its int value so that a plain int column can carry it.
    QTest::addColumn<int>("problem");

    const int none = int(PublishedProblem::None);
    const int offline = int(PublishedProblem::Offline);
    const int stale = int(PublishedProblem::Stale);
    const int bad = int(PublishedProblem::Unusable);
    // The line that online()'s defaults produce: 12 players of 32, on ile_centrale.
    const QString facts = QStringLiteral("En ligne · 12/32 joueurs · ile_centrale");

    QTest::newRow("good document") << online() << 30 << facts << none;
    QTest::newRow("served the second it was written") << online() << 0 << facts << none;
    // Together with the "stale by Date" row, this sets the edge: 120 seconds after "updated" is
    // still fresh, and 121 is stale.
    QTest::newRow("two minutes old") << online() << 120 << facts << none;
    QTest::newRow("one player, singular")
        << online("ile_centrale", players(1), "1", "1") << 0
        << QStringLiteral("En ligne · 1/32 joueur · ile_centrale") << none;
    QTest::newRow("offline")
        << QByteArray(R"({"format": 1, "updated": "2026-12-13T22:40:00Z", "online": false})") << 30
        << Unavailable << offline;
    QTest::newRow("stale by Date") << online() << 121 << Unavailable << stale;
    // When a document is both offline and stale, it is reported as stale, not offline.
    QTest::newRow("offline and stale")
        << QByteArray(R"({"format": 1, "updated": "2026-12-13T22:40:00Z", "online": false})")
        << 3600 << Unavailable << stale;
    // A Date 60 s before "updated" is still read; 600 s before is refused as stale. Some tolerance
    // for clock drift lies between those two values.
    QTest::newRow("future updated, within the clocks' drift") << online() << -60 << facts << none;
    QTest::newRow("future updated, far ahead") << online() << -600 << Unavailable << stale;
    QTest::newRow("wrong format") << online("ile_centrale", players(1), "2") << 0 << Unavailable
                                  << bad;
    QTest::newRow("format as a string")
        << online("ile_centrale", players(1), "\"1\"") << 0 << Unavailable << bad;
    QTest::newRow("players as a string")
        << online("ile_centrale", players(1), "1", "\"12\"") << 0 << Unavailable << bad;
    // The player count has to fit in a byte, 0 to 255, so 256 makes the document unusable.
    QTest::newRow("players past a byte")
        << online("ile_centrale", players(1), "1", "256") << 0 << Unavailable << bad;
    QTest::newRow("players not whole")
        << online("ile_centrale", players(1), "1", "1.5") << 0 << Unavailable << bad;
    QTest::newRow("player list not a list")
        << online("ile_centrale", "{}") << 0 << Unavailable << bad;
    QTest::newRow("player without a score")
        << online("ile_centrale", R"([{"name": "Maëlle", "seconds": 1}])") << 0 << Unavailable
        << bad;
    QTest::newRow("missing key") << QByteArray(R"({"format": 1, "updated": "2026-12-13T22:40:00Z",
        "online": true, "name": "n", "players": 1, "max_players": 2, "player_list": []})")
                                 << 0 << Unavailable << bad;
    QTest::newRow("updated without its offset")
        << QByteArray(R"({"format": 1, "updated": "2026-12-13T22:40:00", "online": false})") << 0
        << Unavailable << bad;
    QTest::newRow("updated not a time")
        << QByteArray(R"({"format": 1, "updated": "hier", "online": false})") << 0 << Unavailable
        << bad;
    // The nesting here is the outer object, player_list, a player and the "x" array, four levels
    // in all, and it is still read. The next row adds one more array, making five levels, and is
    // refused.
    QTest::newRow("depth 4 read") << online(
                                         "ile_centrale",
                                         R"([{"name": "a", "score": 1, "seconds": 1, "x": [1]}])")
                                  << 0 << facts << none;
    QTest::newRow("too deep") << online("ile_centrale",
                                        R"([{"name": "a", "score": 1, "seconds": 1, "x": [[1]]}])")
                              << 0 << Unavailable << bad;
    // Only brackets outside JSON strings count toward the depth, so a map name made of brackets is
    // read as it stands.
    QTest::newRow("brackets inside strings do not count")
        << online("[[[[[[") << 0 << QStringLiteral("En ligne · 12/32 joueurs · [[[[[[") << none;
    // The name is 128 "é" characters, 256 bytes in UTF-8, and is accepted. The 128-byte map name
    // is accepted too, but the line shortens it to 63 characters followed by an ellipsis.
    QTest::newRow("string of 256 bytes")
        << online(QByteArray(128, 'm'), players(1, QByteArray(128, 'e').replace("e", "é"))) << 0
        << QStringLiteral("En ligne · 12/32 joueurs · ") + QString(63, u'm') + QChar(0x2026)
        << none;
    // An "x" plus 128 "é" makes 257 bytes in one string, which is one byte past what a string may
    // hold.
    QTest::newRow("string of 257 bytes")
        << online("ile_centrale", players(1, "x" + QByteArray(128, 'e').replace("e", "é"))) << 0
        << Unavailable << bad;
    // The list may hold 256 entries while "players" still says 12; the line shows the field, not
    // the length of the list.
    QTest::newRow("256 players") << online("ile_centrale", players(256)) << 0 << facts << none;
    QTest::newRow("257 players") << online("ile_centrale", players(257)) << 0 << Unavailable << bad;
    // The padding of MaxPublishedBytes spaces still leaves valid JSON, so the refusal comes from
    // the size alone.
    QTest::newRow("past 64 KiB") << online() + QByteArray(MaxPublishedBytes, ' ') << 0
                                 << Unavailable << bad;
    QTest::newRow("not JSON") << QByteArray("<html>502 Bad Gateway</html>") << 0 << Unavailable
                              << bad;
    QTest::newRow("JSON, not an object") << QByteArray("[1, 2]") << 0 << Unavailable << bad;
    // Dropping the last 10 bytes leaves the object unclosed.
    QTest::newRow("cut short") << online().chopped(10) << 0 << Unavailable << bad;
    QTest::newRow("empty") << QByteArray() << 0 << Unavailable << bad;
}

void PublishedStatusTest::readAsTheLineShowsIt()
{
    QFETCH(QByteArray, document);
    QFETCH(int, servedAfter);
    QFETCH(QString, line);
    QFETCH(int, problem);

    // The response's Date is Updated shifted by servedAfter seconds.
    const PublishedReading reading = readPublishedStatus(document, Updated.addSecs(servedAfter));
    QCOMPARE(statusLine(reading.outcome), line);
    QCOMPARE(int(reading.problem), problem);
    // "why" is filled for unusable documents only; it stays empty for none, offline and stale.
    QCOMPARE(reading.why.isEmpty(), problem != int(PublishedProblem::Unusable));
}

// The names and times of the list go through the same texts as the direct
// path's: cut, escaped and on one line.
void PublishedStatusTest::playerListAsTheDirectPathShowsIt()
{
    // The first name mixes HTML tags, U+2028 and U+202E. Its score is negative and its seconds are
    // fractional. The second entry has an empty name.
    const QByteArray list =
        R"([{"name": "<b>Ravn</b>\u2028\u202Eevil", "score": -3, "seconds": 3725.5},)"
        R"( {"name": "", "score": 0, "seconds": 0}])";
    const PublishedReading reading = readPublishedStatus(online("ile_centrale", list), Updated);
    const auto *status = std::get_if<ServerStatus>(&reading.outcome);
    QVERIFY(status);
    // A status read from a published document carries no measured round trip.
    QVERIFY(!status->roundTrip);
    QVERIFY(status->players);
    const std::vector<PlayerRow> rows = playerRows(*status->players);
    QCOMPARE(rows.size(), std::size_t(2));
    // The tags are kept as text, and the two special characters end up as the single space before
    // "evil".
    QCOMPARE(rows[0].name, QStringLiteral("<b>Ravn</b> evil"));
    QCOMPARE(rows[0].score, QStringLiteral("-3"));
    // 3725.5 s is 62 min 5 s; it is shown as hours and zero-padded minutes, with the seconds
    // dropped.
    QCOMPARE(rows[0].time, QStringLiteral("1 h 02 min"));
    // An empty name is shown as "(en connexion)".
    QCOMPARE(rows[1].name, QStringLiteral("(en connexion)"));
    const QString html = statusHtml(reading.outcome);
    // In the HTML, the angle brackets of the name are escaped, and the name and score sit in
    // adjacent cells.
    QVERIFY(html.contains(QStringLiteral("<td>&lt;b&gt;Ravn&lt;/b&gt; evil</td><td>-3</td>")));
}

// The response's Date as servers write it; anything else is no date, and
// the local clock stands in.
void PublishedStatusTest::dateHeaderRead_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("time"); // ISO, UTC; empty: no date
    QTest::newRow("GMT") << "Sun, 13 Dec 2026 22:40:00 GMT"
                         << "2026-12-13T22:40:00Z";
    // A day written with one digit is read as well.
    QTest::newRow("single-digit day") << "Wed, 6 Jan 2027 08:09:10 GMT"
                                      << "2027-01-06T08:09:10Z";
    QTest::newRow("empty") << ""
                           << "";
    // A date without its zone is not taken as a time.
    QTest::newRow("without zone") << "Sun, 13 Dec 2026 22:40:00"
                                  << "";
    QTest::newRow("not a date") << "yesterday GMT"
                                << "";
}

void PublishedStatusTest::dateHeaderRead()
{
    QFETCH(QString, header);
    QFETCH(QString, time);
    const QDateTime read = httpDate(header);
    // An expected time that is empty means the header must give an invalid QDateTime.
    QCOMPARE(read.isValid(), !time.isEmpty());
    if (read.isValid())
        QCOMPARE(read.toUTC().toString(Qt::ISODate), time);
}

QTEST_GUILESS_MAIN(PublishedStatusTest)
#include "tst_published_status.moc"
