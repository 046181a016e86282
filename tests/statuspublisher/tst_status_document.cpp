// The status document built from a round's outcome, and when it is written:
// the exact bytes launchers get for each kind of outcome, and whether a
// round rewrites the file, as pure functions.

#include "PublisherArguments.h"
#include "StatusDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

using namespace statuspublisher;
using serverquery::Player;
using serverquery::QueryError;
using serverquery::QueryOutcome;
using serverquery::ServerInfo;
using serverquery::ServerStatus;

// Registers both types so they can be QTest data columns. The second macro repeats the first
// file's QueryOutcome declaration for this separate test program.
Q_DECLARE_METATYPE(std::optional<QByteArray>)
Q_DECLARE_METATYPE(serverquery::QueryOutcome)

namespace
{

// One fixed round time keeps the expected bytes stable. Rows shift it by seconds or milliseconds.
const QDateTime RoundTime =
    QDateTime::fromString(QStringLiteral("2026-12-13T22:40:00Z"), Qt::ISODate);

// The name, map, 32 slots, 2 bots and 38 ms are the same in every call. A list of nullopt stands
// for a round in which the player list did not arrive. The bots and the round trip never appear in
// the expected documents.
ServerStatus status(quint8 players, std::optional<std::vector<Player>> list)
{
    ServerInfo info;
    info.name = QStringLiteral("TOLVERN Sandbox");
    info.map = QStringLiteral("ile_centrale");
    info.players = players;
    info.maxPlayers = 32;
    info.bots = 2;
    return ServerStatus{info, std::move(list), std::chrono::milliseconds(38)};
}

// Each Player is name, score, seconds. A score of -3 and 1234.9 seconds check that negative scores
// keep their sign and seconds are truncated, to 1234.
std::vector<Player> twelveHere()
{
    return {{QStringLiteral("Maëlle"), 12, 1234.9f}, {QStringLiteral("Tor"), -3, 5.0f}};
}

} // namespace

class StatusDocumentTest : public QObject
{
    Q_OBJECT

private slots:
    // The bytes are compared exactly. The document uses a two-space indent and a fixed key order,
    // with each player on one line and a final newline. "players" is the server's own count (12)
    // even though the list has 2 entries, and "updated" is UTC to the second.
    void documentForEachOutcome_data()
    {
        QTest::addColumn<QueryOutcome>("outcome");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("facts and players")
            << QueryOutcome(status(12, twelveHere()))
            << QByteArray("{\n"
                          "  \"format\": 1,\n"
                          "  \"updated\": \"2026-12-13T22:40:00Z\",\n"
                          "  \"online\": true,\n"
                          "  \"name\": \"TOLVERN Sandbox\",\n"
                          "  \"map\": \"ile_centrale\",\n"
                          "  \"players\": 12,\n"
                          "  \"max_players\": 32,\n"
                          "  \"player_list\": [\n"
                          "    {\"name\": \"Maëlle\", \"score\": 12, \"seconds\": 1234},\n"
                          "    {\"name\": \"Tor\", \"score\": -3, \"seconds\": 5}\n"
                          "  ]\n"
                          "}\n");
        QTest::newRow("nobody on the server")
            << QueryOutcome(status(0, std::vector<Player>{}))
            << QByteArray("{\n"
                          "  \"format\": 1,\n"
                          "  \"updated\": \"2026-12-13T22:40:00Z\",\n"
                          "  \"online\": true,\n"
                          "  \"name\": \"TOLVERN Sandbox\",\n"
                          "  \"map\": \"ile_centrale\",\n"
                          "  \"players\": 0,\n"
                          "  \"max_players\": 32,\n"
                          "  \"player_list\": []\n"
                          "}\n");
        // A list that did not arrive is written as an empty array, the same bytes as a server with
        // nobody on it apart from the count.
        QTest::newRow("facts without the players in time")
            << QueryOutcome(status(5, std::nullopt))
            << QByteArray("{\n"
                          "  \"format\": 1,\n"
                          "  \"updated\": \"2026-12-13T22:40:00Z\",\n"
                          "  \"online\": true,\n"
                          "  \"name\": \"TOLVERN Sandbox\",\n"
                          "  \"map\": \"ile_centrale\",\n"
                          "  \"players\": 5,\n"
                          "  \"max_players\": 32,\n"
                          "  \"player_list\": []\n"
                          "}\n");
        // Any error gives the short form: format, updated and online false, with no other facts.
        QTest::newRow("silent server") << QueryOutcome(QueryError::Timeout)
                                       << QByteArray("{\n"
                                                     "  \"format\": 1,\n"
                                                     "  \"updated\": \"2026-12-13T22:40:00Z\",\n"
                                                     "  \"online\": false\n"
                                                     "}\n");
        QTest::newRow("refused reply") << QueryOutcome(QueryError::Truncated)
                                       << QByteArray("{\n"
                                                     "  \"format\": 1,\n"
                                                     "  \"updated\": \"2026-12-13T22:40:00Z\",\n"
                                                     "  \"online\": false\n"
                                                     "}\n");
    }

    // The round time plus 999 ms still writes the whole second, since milliseconds are dropped,
    // not rounded.
    void documentForEachOutcome()
    {
        QFETCH(QueryOutcome, outcome);
        QFETCH(QByteArray, expected);
        // Milliseconds past the second do not show.
        QCOMPARE(statusDocument(outcome, RoundTime.addMSecs(999)), expected);
    }

    // Names as a game server sends them (any bytes a player typed) stay
    // valid JSON and come back as they were.
    void namesSurviveJson_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("quotes and backslash") << QStringLiteral("\"Ravn\" \\o/");
        QTest::newRow("control characters")
            << QStringLiteral("a\nb\tc\rd") + QChar(0x01) + QChar(0x7F);
        QTest::newRow("markup") << QStringLiteral("<b>Ravn</b></script>");
        QTest::newRow("beyond the BMP") << QStringLiteral("Ørn 🐺");
        // An empty name is what a server sends for a player still connecting, and it must survive
        // as an empty JSON string.
        QTest::newRow("empty (a player connecting)") << QString();
    }

    // One name is put in the server name, the map and the player's name. The document must parse
    // without error and give each back unchanged.
    void namesSurviveJson()
    {
        QFETCH(QString, name);
        ServerStatus server = status(1, std::vector<Player>{{name, 0, 1.0f}});
        server.info.name = name;
        server.info.map = name;
        QJsonParseError error;
        const QJsonObject object =
            QJsonDocument::fromJson(statusDocument(server, RoundTime), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(object.value(QStringLiteral("name")).toString(), name);
        QCOMPARE(object.value(QStringLiteral("map")).toString(), name);
        QCOMPARE(object.value(QStringLiteral("player_list"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("name"))
                     .toString(),
                 name);
    }

    // Names past the launchers' bound are cut to it at a character's start,
    // never inside one.
    void longNamesCut_data()
    {
        // The bound is 256 UTF-8 bytes, not characters. Four-byte emoji keep 64 (256 bytes). For
        // the mixed row, 255 ASCII bytes plus a two-byte é would reach 257, so the é is dropped
        // and 255 characters remain.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QString ascii(300, QLatin1Char('a'));
        QTest::newRow("at the bound") << ascii.left(256) << ascii.left(256);
        QTest::newRow("past it") << ascii << ascii.left(256);
        // 255 one-byte characters, then two-byte ones: the 256th byte is
        // the first half of a character.
        const QString mixed = ascii.left(255) + QString(10, QChar(0xE9));
        QTest::newRow("inside a character") << mixed << ascii.left(255);
        const QString wolves = QStringLiteral("🐺").repeated(100);
        QTest::newRow("four-byte characters") << wolves << QStringLiteral("🐺").repeated(64);
    }

    // The cut applies to both the server's name and each player's name.
    void longNamesCut()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        ServerStatus server = status(1, std::vector<Player>{{name, 0, 1.0f}});
        server.info.name = name;
        const QJsonObject object =
            QJsonDocument::fromJson(statusDocument(server, RoundTime)).object();
        QCOMPARE(object.value(QStringLiteral("name")).toString(), expected);
        QCOMPARE(object.value(QStringLiteral("player_list"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("name"))
                     .toString(),
                 expected);
    }

    // A broken server's times (negative, not a number, endless) are no
    // time at all or a bounded one, never a value JSON cannot hold.
    void oddTimesOnTheServer_data()
    {
        // Negative and NaN seconds become 0, infinity is held at 10^12 seconds, and fractions are
        // truncated, so 0.99 gives 0. toInteger(-1) makes a missing or non-integer "seconds" fail
        // the compare instead of reading as 0.
        QTest::addColumn<float>("seconds");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("negative") << -5.0f << qint64(0);
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << qint64(0);
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity()
                                  << qint64(1000000000000);
        QTest::newRow("a fraction short of a second") << 0.99f << qint64(0);
    }

    void oddTimesOnTheServer()
    {
        QFETCH(float, seconds);
        QFETCH(qint64, expected);
        const QJsonObject object =
            QJsonDocument::fromJson(
                statusDocument(status(1, std::vector<Player>{{QStringLiteral("p"), 0, seconds}}),
                               RoundTime))
                .object();
        QCOMPARE(object.value(QStringLiteral("player_list"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("seconds"))
                     .toInteger(-1),
                 expected);
    }

    // updatedOf reads the time back from a document statusDocument wrote. An object holding only
    // an "updated" field and an empty input both give nullopt.
    void updatedReadBack()
    {
        QCOMPARE(updatedOf(statusDocument(QueryError::Timeout, RoundTime)), RoundTime);
        QCOMPARE(updatedOf(QByteArray("{\"updated\": \"2026-12-13T22:40:00Z\"}")), std::nullopt);
        QCOMPARE(updatedOf(QByteArray()), std::nullopt);
    }

    // Whether a round writes the file: the content as it would be, against
    // what is there now, by the age of the "updated" there.
    void whenTheFileIsWritten_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("current");
        QTest::addColumn<QueryOutcome>("outcome");
        QTest::addColumn<int>("secondsLater");
        QTest::addColumn<bool>("written");

        // twelveThen and offlineThen are the bytes that a round at RoundTime would have left in
        // the file.
        const QueryOutcome twelve = status(12, twelveHere());
        const QByteArray twelveThen = statusDocument(twelve, RoundTime);
        const QByteArray offlineThen = statusDocument(QueryError::Timeout, RoundTime);
        // With no file yet, the first round always writes.
        QTest::newRow("no file") << std::optional<QByteArray>() << twelve << 0 << true;
        // Unchanged content is rewritten only once "updated" is 60 s old. Each row adds 400 ms, so
        // at 59.4 s nothing is written and at 60.4 s the file is written.
        QTest::newRow("same, same second") << std::optional(twelveThen) << twelve << 0 << false;
        QTest::newRow("same, 15 s later") << std::optional(twelveThen) << twelve << 15 << false;
        QTest::newRow("same, 59 s later") << std::optional(twelveThen) << twelve << 59 << false;
        QTest::newRow("same, 60 s later") << std::optional(twelveThen) << twelve << 60 << true;
        QTest::newRow("same, an hour later") << std::optional(twelveThen) << twelve << 3600 << true;
        // An "updated" 0.6 s in the future, as after the clock goes back, causes a write at once,
        // never a wait.
        QTest::newRow("same, clock gone back") << std::optional(twelveThen) << twelve << -1 << true;
        // Any difference in content causes a write within the minute: a count, a score, or a list
        // that is no longer known.
        QTest::newRow("one player more")
            << std::optional(twelveThen) << QueryOutcome(status(13, twelveHere())) << 1 << true;
        QTest::newRow("a player's score")
            << std::optional(twelveThen)
            << QueryOutcome(status(12, std::vector<Player>{{QStringLiteral("Maëlle"), 13, 1234.0f},
                                                           {QStringLiteral("Tor"), -3, 5.0f}}))
            << 1 << true;
        QTest::newRow("players no longer known")
            << std::optional(twelveThen) << QueryOutcome(status(12, std::nullopt)) << 1 << true;
        QTest::newRow("gone silent")
            << std::optional(twelveThen) << QueryOutcome(QueryError::Timeout) << 1 << true;
        // Offline documents hold no error kind, so a network error after a timeout gives the same
        // bytes and is not rewritten 30 s later.
        QTest::newRow("still silent, whatever the reason")
            << std::optional(offlineThen) << QueryOutcome(QueryError::Network) << 30 << false;
        QTest::newRow("back online") << std::optional(offlineThen) << twelve << 1 << true;
        // The comparison is on exact bytes, so a non-JSON file, an empty file, or the document
        // with one extra byte is always overwritten.
        QTest::newRow("a file of something else")
            << std::optional(QByteArray("<html>")) << twelve << 1 << true;
        QTest::newRow("an empty file") << std::optional(QByteArray()) << twelve << 1 << true;
        QTest::newRow("the document with a byte more")
            << std::optional(twelveThen + ' ') << twelve << 1 << true;
    }

    // When written, the new bytes must be exactly statusDocument at now, so "updated" moves to
    // this round's time.
    void whenTheFileIsWritten()
    {
        QFETCH(std::optional<QByteArray>, current);
        QFETCH(QueryOutcome, outcome);
        QFETCH(int, secondsLater);
        QFETCH(bool, written);
        const QDateTime now = RoundTime.addSecs(secondsLater).addMSecs(400);
        const std::optional<QByteArray> document = documentToWrite(current, outcome, now);
        QCOMPARE(document.has_value(), written);
        if (written)
            QCOMPARE(*document, statusDocument(outcome, now));
    }

    // The forms of --server that name a game server (the refused ones are
    // tested on the program itself).
    void serverAddresses_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("IPv4") << QStringLiteral("127.0.0.1:27015") << QStringLiteral("127.0.0.1")
                              << 27015;
        // An IPv6 host is given in brackets so its colons are not taken for the port, and it comes
        // back without them.
        QTest::newRow("IPv6") << QStringLiteral("[::1]:1") << QStringLiteral("::1") << 1;
        QTest::newRow("name") << QStringLiteral("play.tolvern.example:65535")
                              << QStringLiteral("play.tolvern.example") << 65535;
    }

    void serverAddresses()
    {
        QFETCH(QString, server);
        QFETCH(QString, host);
        QFETCH(int, port);
        // The argument list starts with the program name. "--server" takes its value as the next
        // argument, while "--out=" takes it after the equals sign. The result is a variant that
        // holds PublisherOptions only when the arguments are accepted.
        const ParsedArguments parsed =
            parseArguments({QStringLiteral("p"), QStringLiteral("--server"), server,
                            QStringLiteral("--out=/tmp/s.json")});
        const auto *options = std::get_if<PublisherOptions>(&parsed);
        QVERIFY(options);
        QCOMPARE(options->host, host);
        QCOMPARE(int(options->port), port);
        // Without an interval option, every is DefaultEvery.
        QCOMPARE(options->every, DefaultEvery);
    }
};

// Runs without a GUI application. The moc include builds the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(StatusDocumentTest)
#include "tst_status_document.moc"
