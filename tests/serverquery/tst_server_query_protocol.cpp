// The server query protocol's codec and one query's conversation, on
// real-shaped datagrams: what a server sends, and what a hostile one may.

#include "GameServerPackets.h"
#include "ServerQueryExchange.h"
#include "ServerQueryProtocol.h"

#include <QtTest>

using namespace serverquery;
using testsupport::PacketBytes;

// Declares the list of datagrams to Qt's meta-type system, so that a data column can carry it.
Q_DECLARE_METATYPE(QList<QByteArray>)

namespace
{

// Prefixes the body with the 0xFFFFFFFF header of an unsplit datagram and the kind byte; for
// example, single('I', body) is FF FF FF FF 'I' followed by body.
QByteArray single(char kind, const QByteArray &body)
{
    return PacketBytes().u32(0xFFFFFFFF).u8(quint8(kind)).raw(body).bytes();
}

// What a reply decodes to, in a word: its kind, or the error's name.
QString kindOf(const Reply &reply)
{
    if (const auto *error = std::get_if<QueryError>(&reply))
        return QString::fromLatin1(errorName(*error));
    if (std::holds_alternative<Challenge>(reply))
        return QStringLiteral("challenge");
    if (std::holds_alternative<ServerInfo>(reply))
        return QStringLiteral("info");
    // Anything that is not an error, a challenge or info is reported as players.
    return QStringLiteral("players");
}

QString outcomeOf(const QueryOutcome &outcome)
{
    if (const auto *error = std::get_if<QueryError>(&outcome))
        return QString::fromLatin1(errorName(*error));
    const auto &status = std::get<ServerStatus>(outcome);
    // Reports the number of players listed, or that the list is absent.
    return status.players ? QStringLiteral("status with %1 players").arg(status.players->size())
                          : QStringLiteral("status without players");
}

// A whole message split into exactly count parts, as even as its bytes
// allow (a server's own split size would give fewer parts for a short
// message).
QList<QByteArray> splitInto(const QByteArray &message, quint32 id, int count)
{
    QList<QByteArray> parts;
    const qsizetype size = message.size();
    for (int i = 0; i < count; ++i) {
        // The bounds are size·i/count rounded down. For example, 10 bytes in 4 parts gives bounds
        // 0, 2, 5, 7 and 10, so the parts are 2, 3, 2 and 3 bytes. Every part gets the same id and
        // total, and its own index.
        const qsizetype from = size * i / count;
        const qsizetype to = size * (i + 1) / count;
        parts.append(
            testsupport::splitPart(id, quint8(count), quint8(i), message.mid(from, to - from)));
    }
    return parts;
}

} // namespace

class ServerQueryProtocolTest : public QObject
{
    Q_OBJECT

private slots:
    void requests();
    void plainInfo();
    void infoWithExtraData();
    void extraDataFlags_data();
    void extraDataFlags();
    void playersAndChallenge();
    void replies_data();
    void replies();
    void datagrams_data();
    void datagrams();
    void splitParts_data();
    void splitParts();
    void conversation_data();
    void conversation();
    void timeOutKeepsTheFacts();
    void lastChallenge_data();
    void lastChallenge();
};

void ServerQueryProtocolTest::requests()
{
    // The facts request is the header, 'T', "Source Engine Query" and its NUL, 25 bytes in all. A
    // challenge is appended least significant byte first, so 0x04030201 adds 01 02 03 04.
    QCOMPARE(encodeInfoRequest(), QByteArray("\xFF\xFF\xFF\xFFTSource Engine Query\0", 25));
    QCOMPARE(encodeInfoRequest(0x04030201),
             QByteArray("\xFF\xFF\xFF\xFFTSource Engine Query\0\x01\x02\x03\x04", 29));
    // The players request is always 9 bytes: without a challenge, FF FF FF FF fills the
    // challenge's place.
    QCOMPARE(encodePlayerRequest(), QByteArray("\xFF\xFF\xFF\xFFU\xFF\xFF\xFF\xFF", 9));
    QCOMPARE(encodePlayerRequest(0x04030201), QByteArray("\xFF\xFF\xFF\xFFU\x01\x02\x03\x04", 9));
}

void ServerQueryProtocolTest::plainInfo()
{
    testsupport::InfoFacts facts;
    facts.bots = 2;
    facts.password = true;
    facts.name = "Île « centrale »";
    const Reply reply = decodeReply(testsupport::infoReply(facts));
    const auto *info = std::get_if<ServerInfo>(&reply);
    QVERIFY(info);
    QCOMPARE(info->name, QStringLiteral("Île « centrale »"));
    QCOMPARE(info->map, QStringLiteral("ile_centrale"));
    QCOMPARE(info->folder, QStringLiteral("tolvern"));
    QCOMPARE(info->appId, quint16(4000));
    QCOMPARE(info->players, quint8(3));
    QCOMPARE(info->maxPlayers, quint8(16));
    QCOMPARE(info->bots, quint8(2));
    QCOMPARE(info->serverType, 'd');
    QCOMPARE(info->environment, 'l');
    QVERIFY(info->password);
    QVERIFY(info->vac);
    QCOMPARE(info->version, QStringLiteral("1.0.3.0"));
    // Without the extra data flag, the optional fields stay empty.
    QVERIFY(!info->gamePort && !info->steamId && !info->gameId);
}

void ServerQueryProtocolTest::infoWithExtraData()
{
    testsupport::InfoFacts facts;
    facts.extraData = true;
    const Reply reply = decodeReply(testsupport::infoReply(facts));
    const auto *info = std::get_if<ServerInfo>(&reply);
    QVERIFY(info);
    QCOMPARE(info->gamePort, std::optional<quint16>(27015));
    QCOMPARE(info->steamId, std::optional<quint64>(90071992547409921ull));
    QVERIFY(!info->spectatorPort);
    QCOMPARE(info->keywords, QStringLiteral("pve,fr"));
    QCOMPARE(info->gameId, std::optional<quint64>(4000));

    // The spectator relay's port and name, alone.
    const QByteArray spectator =
        PacketBytes().raw(testsupport::infoBody({})).u8(0x40).u16(27020).str("Relais").bytes();
    const Reply relayed = decodeReply(single('I', spectator));
    QCOMPARE(std::get<ServerInfo>(relayed).spectatorPort, std::optional<quint16>(27020));
    QCOMPARE(std::get<ServerInfo>(relayed).spectatorName, QStringLiteral("Relais"));
}

// The extra data flags byte, one field at a time and all together, each
// field in the order and with the bit that servers send: a flag read as
// another bit leaves its field unread or reads the next one's bytes.
void ServerQueryProtocolTest::extraDataFlags_data()
{
    QTest::addColumn<int>("flags");
    QTest::newRow("game port (0x80)") << 0x80;
    QTest::newRow("Steam id (0x10)") << 0x10;
    QTest::newRow("spectator relay (0x40)") << 0x40;
    QTest::newRow("keywords (0x20)") << 0x20;
    QTest::newRow("game id (0x01)") << 0x01;
    // 0xB1 is 0x80, 0x20, 0x10 and 0x01: the game port, keywords, Steam id and game id. 0xF1 adds
    // the relay, 0x40.
    QTest::newRow("a dedicated server's usual (0xB1)") << 0xB1;
    QTest::newRow("all five (0xF1)") << 0xF1;
}

void ServerQueryProtocolTest::extraDataFlags()
{
    QFETCH(int, flags);
    // The fields follow the version in this order, each when its bit is set.
    PacketBytes body;
    // The body is the info body followed by the flags byte; the fields come after it in the order
    // 0x80, 0x10, 0x40, 0x20, 0x01, not in bit order.
    body.raw(testsupport::infoBody({})).u8(quint8(flags));
    if (flags & 0x80)
        body.u16(27015);
    if (flags & 0x10)
        body.u64(90071992547409921ull);
    if (flags & 0x40)
        body.u16(27020).str("Relais");
    if (flags & 0x20)
        body.str("pve,fr");
    if (flags & 0x01)
        body.u64(0x0000000000000FA0ull);

    const Reply reply = decodeReply(single('I', body.bytes()));
    const auto *info = std::get_if<ServerInfo>(&reply);
    // If decoding failed, the error's name is printed.
    QVERIFY2(info, qPrintable(kindOf(reply)));
    QCOMPARE(info->version, QStringLiteral("1.0.3.0"));
    QCOMPARE(info->gamePort,
             flags & 0x80 ? std::optional<quint16>(27015) : std::optional<quint16>());
    QCOMPARE(info->steamId, flags & 0x10 ? std::optional<quint64>(90071992547409921ull)
                                         : std::optional<quint64>());
    QCOMPARE(info->spectatorPort,
             flags & 0x40 ? std::optional<quint16>(27020) : std::optional<quint16>());
    QCOMPARE(info->spectatorName, flags & 0x40 ? QStringLiteral("Relais") : QString());
    QCOMPARE(info->keywords, flags & 0x20 ? QStringLiteral("pve,fr") : QString());
    QCOMPARE(info->gameId, flags & 0x01 ? std::optional<quint64>(4000) : std::optional<quint64>());
}

void ServerQueryProtocolTest::playersAndChallenge()
{
    const Reply reply = decodeReply(testsupport::playersReply(testsupport::demoPlayers()));
    const auto *players = std::get_if<std::vector<Player>>(&reply);
    QVERIFY(players);
    QCOMPARE(players->size(), size_t(3));
    QCOMPARE(players->at(0).name, QStringLiteral("Maëlle"));
    QCOMPARE(players->at(0).score, 42);
    // The float is compared exactly; 3725.5 is exactly representable as a float.
    QCOMPARE(players->at(0).seconds, 3725.5f);
    QCOMPARE(players->at(2).score, -3);

    const Reply challenge = decodeReply(testsupport::challengeReply(0xCAFEF00D));
    // The challenge value is read back as it was written.
    QCOMPARE(std::get<Challenge>(challenge).value, 0xCAFEF00Du);
}

void ServerQueryProtocolTest::replies_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("expected");

    const QByteArray info = testsupport::infoReply({});
    const QByteArray players = testsupport::playersReply(testsupport::demoPlayers());
    testsupport::InfoFacts ship;
    ship.appId = 2400; // three bytes of its own before the version
    // The body is built field by field: protocol, four strings, app id 2400, counts, type,
    // environment, visibility and VAC. Then come three more bytes, which the decoder has to step
    // over for this app id to reach the version "1.0".
    const QByteArray shipBody = PacketBytes()
                                    .u8(17)
                                    .str("Ship")
                                    .str("map")
                                    .str("ship")
                                    .str("The Ship")
                                    .u16(2400)
                                    .u8(1)
                                    .u8(8)
                                    .u8(0)
                                    .u8('d')
                                    .u8('w')
                                    .u8(0)
                                    .u8(0)
                                    .u8(1)
                                    .u8(2)
                                    .u8(3)
                                    .str("1.0")
                                    .bytes();

    QTest::newRow("info") << info << "info";
    QTest::newRow("info of the game with three more fields") << single('I', shipBody) << "info";
    QTest::newRow("players") << players << "players";
    // A count of zero with no entries is still a players reply.
    QTest::newRow("no players") << single('D', QByteArray(1, '\0')) << "players";
    // Bytes after the last player are ignored rather than refused.
    QTest::newRow("players, then bytes of another game")
        << players + QByteArray(12, '\x01') << "players";
    QTest::newRow("challenge") << testsupport::challengeReply(7) << "challenge";

    QTest::newRow("empty") << QByteArray() << "truncated";
    QTest::newRow("header alone") << QByteArray(4, '\xFF') << "truncated";
    // Only the first byte differs from the single header, and that alone is enough to refuse it.
    QTest::newRow("not the single header") << QByteArray("\xFE\xFF\xFF\xFFI", 5) << "bad header";
    QTest::newRow("kind never asked for") << single('m', info.mid(5)) << "unknown reply";
    // Cutting the last 3 bytes lands inside the version string, so its NUL is never found.
    QTest::newRow("info cut in a field")
        << info.left(info.size() - 3) << "string without terminator";
    // Sixty bytes reach past the strings but not through the counts, so it is reported as
    // truncated rather than as an unterminated string.
    QTest::newRow("info cut before the counts") << info.left(60) << "truncated";
    QTest::newRow("info whose name never ends")
        << single('I', QByteArray("\x11TOLVERN", 8)) << "string without terminator";
    // Flags 0x81 announce a game port and a game id, but no bytes follow.
    QTest::newRow("extra data announced, not sent")
        << single('I', testsupport::infoBody({}) + QByteArray(1, '\x81')) << "truncated";
    QTest::newRow("players cut in a score") << players.left(players.size() - 6) << "truncated";
    // The count byte is 0xFF, but only one entry follows.
    QTest::newRow("player count over the list")
        << single('D', QByteArray(1, '\xFF') + testsupport::playersBody({{"Tor", 1, 1}}).mid(1))
        << "truncated";
    QTest::newRow("player name never ends")
        << single('D', QByteArray("\x01\x00Tor", 5)) << "string without terminator";
    // A challenge needs 9 bytes; these are 7.
    QTest::newRow("challenge cut") << QByteArray("\xFF\xFF\xFF\xFF\x41\x01\x02", 7) << "truncated";
}

void ServerQueryProtocolTest::replies()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, expected);
    QCOMPARE(kindOf(decodeReply(message)), expected);
}

void ServerQueryProtocolTest::datagrams_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("expected"); // "single", "part N of M", or the error

    QTest::newRow("single") << testsupport::infoReply({}) << "single";
    QTest::newRow("split part") << testsupport::splitPart(9, 3, 1, "abc") << "part 1 of 3";
    // 1400 bytes in all is the most a datagram may have; 1401, in the next row, is oversized.
    QTest::newRow("largest allowed") << QByteArray(4, '\xFF') + QByteArray(1396, 'x') << "single";
    QTest::newRow("oversized") << QByteArray(4, '\xFF') + QByteArray(1397, 'x')
                               << "oversized datagram";
    QTest::newRow("three bytes") << QByteArray(3, '\xFF') << "truncated";
    QTest::newRow("other header") << QByteArray("\x01\x02\x03\x04", 4) << "bad header";
    // A split header cut at 10 bytes is truncated.
    QTest::newRow("split header cut")
        << testsupport::splitPart(9, 3, 1, {}).left(10) << "truncated";
    // The id's high bit marks a compressed reply, which is refused.
    QTest::newRow("compressed split")
        << testsupport::splitPart(0x80000009, 2, 0, "x") << "compressed split reply";
    // Part numbers start at 0, so part 3 of a total of 3 lies outside the total.
    QTest::newRow("part beyond its total")
        << testsupport::splitPart(9, 3, 3, "x") << "bad split part";
    QTest::newRow("total of zero") << testsupport::splitPart(9, 0, 0, "x") << "bad split part";
    // One more than MaxSplitParts is refused from the header alone.
    QTest::newRow("too many parts")
        << testsupport::splitPart(9, MaxSplitParts + 1, 0, "x") << "too many split parts";
}

void ServerQueryProtocolTest::datagrams()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, expected);
    const Datagram decoded = decodeDatagram(datagram);
    QString actual;
    if (const auto *error = std::get_if<QueryError>(&decoded))
        actual = QString::fromLatin1(errorName(*error));
    else if (const auto *part = std::get_if<SplitPart>(&decoded))
        actual = QStringLiteral("part %1 of %2").arg(part->number).arg(part->total);
    else
        actual = QStringLiteral("single");
    QCOMPARE(actual, expected);
}

void ServerQueryProtocolTest::splitParts_data()
{
    QTest::addColumn<QList<QByteArray>>("parts");
    QTest::addColumn<QString>("expected"); // "whole", "incomplete" or the error

    const QByteArray message = testsupport::playersReply(testsupport::demoPlayers());
    // The players reply is split 16 bytes at a time with id 0x42; reversing the parts shows that
    // order does not matter.
    const QList<QByteArray> inOrder = testsupport::splitReply(message, 0x42, 16);
    QList<QByteArray> reversed(inOrder.rbegin(), inOrder.rend());

    QTest::newRow("in order") << inOrder << "whole";
    QTest::newRow("in reverse order") << reversed << "whole";
    // Without the first part, no add returns the whole reply, so the result stays "incomplete".
    QTest::newRow("one missing") << inOrder.mid(1) << "incomplete";
    QTest::newRow("a part twice") << QList<QByteArray>{inOrder[0], inOrder[0]}
                                  << "duplicate split part";
    // A part with another id but the same total is refused while the assembler holds parts of
    // 0x42.
    QTest::newRow("a part of another reply")
        << QList<QByteArray>{inOrder[0],
                             testsupport::splitPart(0x43, quint8(inOrder.size()), 1, "x")}
        << "bad split part";
    // The same id with another total is refused just as another id is.
    QTest::newRow("a part with another total")
        << QList<QByteArray>{inOrder[0], testsupport::splitPart(0x42, 2, 1, "x")}
        << "bad split part";
}

void ServerQueryProtocolTest::splitParts()
{
    QFETCH(QList<QByteArray>, parts);
    QFETCH(QString, expected);
    SplitAssembler assembler;
    // This stays "incomplete" when no add gives a whole reply or an error.
    QString actual = QStringLiteral("incomplete");
    for (const QByteArray &datagram : parts) {
        // Every datagram in these rows is a split part, so std::get is not expected to throw.
        const SplitAssembler::Result result =
            assembler.add(std::get<SplitPart>(decodeDatagram(datagram)));
        if (const auto *error = std::get_if<QueryError>(&result)) {
            actual = QString::fromLatin1(errorName(*error));
            break;
        }
        if (const auto *whole = std::get_if<QByteArray>(&result)) {
            QCOMPARE(*whole, testsupport::playersReply(testsupport::demoPlayers()));
            actual = QStringLiteral("whole");
        }
    }
    QCOMPARE(actual, expected);
}

void ServerQueryProtocolTest::conversation_data()
{
    // What the server sends, one datagram after each request (an entry of
    // several datagrams comes all at once), and how the query ends.
    QTest::addColumn<QList<QList<QByteArray>>>("answers");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("requests");

    const QByteArray info = testsupport::infoReply({});
    const QByteArray players = testsupport::playersReply(testsupport::demoPlayers());
    const QByteArray challenge = testsupport::challengeReply(0x01020304);
    testsupport::InfoFacts extra;
    extra.extraData = true;
    // The players reply is split 20 bytes at a time, id 5.
    const QList<QByteArray> split = testsupport::splitReply(players, 5, 20);

    // With no challenges, two requests are sent: the facts, then the players.
    QTest::newRow("plain reply") << QList<QList<QByteArray>>{{info}, {players}}
                                 << "status with 3 players" << 2;
    // Each request is first answered with a challenge and sent once more carrying it, so four
    // requests go out.
    QTest::newRow("challenge then reply")
        << QList<QList<QByteArray>>{{challenge}, {info}, {challenge}, {players}}
        << "status with 3 players" << 4;
    QTest::newRow("extra data flags")
        << QList<QList<QByteArray>>{{testsupport::infoReply(extra)}, {challenge}, {players}}
        << "status with 3 players" << 3;
    // The facts come whole, then all the players' parts arrive at once after the second request.
    QTest::newRow("split players")
        << QList<QList<QByteArray>>{{info}, split} << "status with 3 players" << 2;
    QTest::newRow("split facts") << QList<QList<QByteArray>>{testsupport::splitReply(info, 6, 30),
                                                             {players}}
                                 << "status with 3 players" << 2;
    // Each reply put together on its own: the parts of the facts are not
    // taken for parts of the players.
    QTest::newRow("split facts, then split players")
        << QList<QList<QByteArray>>{testsupport::splitReply(info, 6, 30), split}
        << "status with 3 players" << 2;
    // Both replies use id 6 and 4 parts, so the assembler has to start afresh once the facts are
    // whole.
    QTest::newRow("split facts, then split players, of the same id and count")
        << QList<QList<QByteArray>>{splitInto(info, 6, 4), splitInto(players, 6, 4)}
        << "status with 3 players" << 2;
    // The most datagrams a query may take, 36, and one more: every reply
    // split, the challenges too, the facts and the players in 16 parts.
    QTest::newRow("36 datagrams, the most a query takes")
        << QList<QList<QByteArray>>{splitInto(challenge, 1, 2), splitInto(info, 2, 16),
                                    splitInto(challenge, 3, 2), splitInto(players, 4, 16)}
        << "status with 3 players" << 4;
    // This is the previous row with the first challenge split in 3 parts instead of 2, which makes
    // 37 datagrams.
    QTest::newRow("37 datagrams") << QList<QList<QByteArray>>{splitInto(challenge, 1, 3),
                                                              splitInto(info, 2, 16),
                                                              splitInto(challenge, 3, 2),
                                                              splitInto(players, 4, 16)}
                                  << "too many datagrams" << 4;

    // A second challenge after carrying back the first ends the query.
    QTest::newRow("challenge loop")
        << QList<QList<QByteArray>>{{challenge}, {challenge}} << "challenge loop" << 2;
    // A players reply before any facts is refused.
    QTest::newRow("players before the facts")
        << QList<QList<QByteArray>>{{players}} << "unexpected reply" << 1;
    QTest::newRow("the facts twice")
        << QList<QList<QByteArray>>{{info}, {info}} << "unexpected reply" << 2;
    // The first 30 bytes end inside a string.
    QTest::newRow("truncated facts")
        << QList<QList<QByteArray>>{{info.left(30)}} << "string without terminator" << 1;
    QTest::newRow("malformed players")
        << QList<QList<QByteArray>>{{info}, {players.left(players.size() - 1)}} << "truncated" << 2;
    QTest::newRow("compressed split")
        << QList<QList<QByteArray>>{{info}, {testsupport::splitPart(0x80000001, 2, 0, "x")}}
        << "compressed split reply" << 2;
    QTest::newRow("duplicated part")
        << QList<QList<QByteArray>>{{info}, {split[0], split[0]}} << "duplicate split part" << 2;
    // A 1400-byte payload plus the split header passes the 1400-byte limit.
    QTest::newRow("oversized part")
        << QList<QList<QByteArray>>{{info},
                                    {testsupport::splitPart(5, 2, 0, QByteArray(1400, 'x'))}}
        << "oversized datagram" << 2;
    // 200 parts is over MaxSplitParts.
    QTest::newRow("too many parts")
        << QList<QList<QByteArray>>{{info}, {testsupport::splitPart(5, 200, 0, "x")}}
        << "too many split parts" << 2;
    // There are 1000 first parts, each with its own id. The second one is already refused, since
    // its id differs from the pending reply's.
    QList<QByteArray> flood;
    for (int i = 0; i < 1000; ++i)
        flood.append(testsupport::splitPart(quint32(i), 2, 0, "x"));
    QTest::newRow("flood of parts")
        << QList<QList<QByteArray>>{{info}, flood} << "bad split part" << 2;
}

void ServerQueryProtocolTest::conversation()
{
    QFETCH(QList<QList<QByteArray>>, answers);
    QFETCH(QString, expected);
    QFETCH(int, requests);

    ServerQueryExchange exchange;
    // start() gives the first request to send.
    QList<QByteArray> sent{exchange.start()};
    std::optional<QueryOutcome> outcome;
    for (const QList<QByteArray> &answer : answers) {
        for (const QByteArray &datagram : answer) {
            const ServerQueryExchange::Step step = exchange.receive(datagram);
            if (!step.send.isEmpty())
                sent.append(step.send);
            // Only the first outcome is kept; the exchange has ended by then.
            if (step.outcome && !outcome)
                outcome = step.outcome;
        }
    }
    QVERIFY(outcome);
    QCOMPARE(outcomeOf(*outcome), expected);
    QCOMPARE(sent.size(), requests);
    // The exchange's own count has to agree with what was collected here.
    QCOMPARE(exchange.requestsSent(), requests);
    QVERIFY(exchange.ended());
    // A request after a challenge carries it back.
    for (int i = 1; i < sent.size(); ++i) {
        // A lone 9-byte datagram of kind 'A' is a challenge of 0x01020304. The next request has to
        // end with it, least significant byte first: 04 03 02 01.
        if (answers[i - 1].size() == 1 && answers[i - 1][0].size() == 9 &&
            answers[i - 1][0][4] == 'A')
            QVERIFY(sent[i].endsWith(QByteArray("\x04\x03\x02\x01", 4)));
    }
}

void ServerQueryProtocolTest::timeOutKeepsTheFacts()
{
    ServerQueryExchange silent;
    silent.start();
    // A timeout with nothing received gives no status.
    QCOMPARE(outcomeOf(silent.timedOut()), QStringLiteral("no answer in time"));

    ServerQueryExchange factsOnly;
    factsOnly.start();
    factsOnly.receive(testsupport::infoReply({}));
    // A timeout after the facts still gives a status, without players.
    QCOMPARE(outcomeOf(factsOnly.timedOut()), QStringLiteral("status without players"));
    // Whatever comes afterwards is ignored.
    QVERIFY(!factsOnly.receive(testsupport::playersReply({})).outcome);
}

// A query that carries the server's last challenge, of the facts alone or
// with the players: what goes out, in order, for each answer.
void ServerQueryProtocolTest::lastChallenge_data()
{
    QTest::addColumn<bool>("players");
    QTest::addColumn<bool>("known"); // the query starts with challenge 0x01020304
    QTest::addColumn<QList<QList<QByteArray>>>("answers");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QList<QByteArray>>("sent");
    // The challenge the exchange holds when it ends, for the next query to carry.
    QTest::addColumn<quint32>("challengeAfter");

    const QByteArray info = testsupport::infoReply({});
    const QByteArray players = testsupport::playersReply(testsupport::demoPlayers());
    const QByteArray known = testsupport::challengeReply(0x01020304);
    const QByteArray fresh = testsupport::challengeReply(0x0A0B0C0D);
    const QByteArray infoKnown = encodeInfoRequest(0x01020304);
    const QByteArray infoFresh = encodeInfoRequest(0x0A0B0C0D);
    using Answers = QList<QList<QByteArray>>;
    using Sent = QList<QByteArray>;

    // A known challenge that still holds gives a single request, and the challenge is kept.
    QTest::newRow("facts, challenge holds: one request")
        << false << true << Answers{{info}} << "status without players" << Sent{infoKnown}
        << 0x01020304u;
    // A new challenge replaces the known one, and the facts are asked once more with it.
    QTest::newRow("facts, challenge replaced: followed once")
        << false << true << Answers{{fresh}, {info}} << "status without players"
        << Sent{infoKnown, infoFresh} << 0x0A0B0C0Du;
    // A second challenge after following the first is a loop; the challenge held stays the first
    // new one.
    QTest::newRow("facts, challenge replaced twice")
        << false << true << Answers{{fresh}, {known}} << "challenge loop"
        << Sent{infoKnown, infoFresh} << 0x0A0B0C0Du;
    QTest::newRow("facts, no challenge yet")
        << false << false << Answers{{known}, {info}} << "status without players"
        << Sent{encodeInfoRequest(), infoKnown} << 0x01020304u;
    QTest::newRow("facts and players, challenge holds: the players with it")
        << true << true << Answers{{info}, {players}} << "status with 3 players"
        << Sent{infoKnown, encodePlayerRequest(0x01020304)} << 0x01020304u;
    // The challenge learned for the facts goes with the players request, without another round.
    QTest::newRow("facts and players, no challenge yet: the facts' serves the players")
        << true << false << Answers{{known}, {info}, {players}} << "status with 3 players"
        << Sent{encodeInfoRequest(), infoKnown, encodePlayerRequest(0x01020304)} << 0x01020304u;
    // A new challenge in answer to the players request is followed once and held afterwards.
    QTest::newRow("facts and players, another challenge for the players")
        << true << true << Answers{{info}, {fresh}, {players}} << "status with 3 players"
        << Sent{infoKnown, encodePlayerRequest(0x01020304), encodePlayerRequest(0x0A0B0C0D)}
        << 0x0A0B0C0Du;
}

void ServerQueryProtocolTest::lastChallenge()
{
    QFETCH(bool, players);
    QFETCH(bool, known);
    QFETCH(QList<QList<QByteArray>>, answers);
    QFETCH(QString, expected);
    QFETCH(QList<QByteArray>, sent);
    QFETCH(quint32, challengeAfter);

    // The exchange starts from what is asked and, optionally, the last challenge known.
    ServerQueryExchange exchange(players ? Asked::FactsAndPlayers : Asked::Facts,
                                 known ? std::optional<quint32>(0x01020304) : std::nullopt);
    QList<QByteArray> out{exchange.start()};
    std::optional<QueryOutcome> outcome;
    for (const QList<QByteArray> &answer : answers) {
        for (const QByteArray &datagram : answer) {
            const ServerQueryExchange::Step step = exchange.receive(datagram);
            if (!step.send.isEmpty())
                out.append(step.send);
            // Unlike the conversation test, the last outcome seen is kept.
            if (step.outcome)
                outcome = step.outcome;
        }
    }
    QVERIFY(outcome);
    QCOMPARE(outcomeOf(*outcome), expected);
    QCOMPARE(out, sent);
    QCOMPARE(exchange.challenge(), std::optional<quint32>(challengeAfter));
}

QTEST_GUILESS_MAIN(ServerQueryProtocolTest)
#include "tst_server_query_protocol.moc"
