// Queries over real UDP sockets against a game server on 127.0.0.1 started
// by the test, honest and hostile.

#include "GameServerPackets.h"
#include "LoopbackGameServer.h"
#include "ServerQuery.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace serverquery;
using testsupport::LoopbackGameServer;

Q_DECLARE_METATYPE(serverquery::QueryOutcome)
Q_DECLARE_METATYPE(QList<QByteArray>)

namespace
{

enum class Behaviour {
    Honest,
    HonestSplit,
    Silent,
    FromOtherPort,
    FromOtherAddress,
    ForeignAtTheBound,
    ForeignPastTheBound,
    ForeignFlood,
    CopyFlood,
    Malformed,
    Unterminated,
    ChallengeLoop,
    Oversized,
    FactsOnly,
};

LoopbackGameServer::Handler handlerFor(Behaviour behaviour)
{
    const auto honest = LoopbackGameServer::answeringWithChallenge({}, testsupport::demoPlayers());
    switch (behaviour) {
    case Behaviour::Honest:
    case Behaviour::FromOtherPort:
        return honest;
    case Behaviour::HonestSplit:
        return LoopbackGameServer::answeringWithChallenge({}, testsupport::demoPlayers(), 16);
    case Behaviour::Silent:
    case Behaviour::FromOtherAddress:
        return {};
    case Behaviour::ForeignAtTheBound:
    case Behaviour::ForeignPastTheBound:
        return honest;
    case Behaviour::ForeignFlood:
    case Behaviour::CopyFlood:
        return [honest](const QByteArray &request) {
            const QList<QByteArray> answer = honest(request);
            QList<QByteArray> flood;
            for (int i = 0; i < 500; ++i)
                flood += answer;
            return flood;
        };
    case Behaviour::Malformed:
        return [](const QByteArray &) {
            return QList<QByteArray>{testsupport::infoReply({}).left(60)};
        };
    case Behaviour::Unterminated:
        return [](const QByteArray &) {
            return QList<QByteArray>{QByteArray("\xFF\xFF\xFF\xFFI\x11TOLVERN", 13)};
        };
    case Behaviour::ChallengeLoop:
        return
            [](const QByteArray &) { return QList<QByteArray>{testsupport::challengeReply(99)}; };
    case Behaviour::Oversized:
        return [](const QByteArray &) {
            return QList<QByteArray>{testsupport::infoReply({}) + QByteArray(4000, '\0')};
        };
    case Behaviour::FactsOnly:
        return [honest](const QByteArray &request) {
            return request[4] == 'T' ? honest(request) : QList<QByteArray>{};
        };
    }
    return {};
}

// What leaves from 127.0.0.2, from the game server's port, before its own
// answers: another host that knows the port.
LoopbackGameServer::Handler otherAddressHandlerFor(Behaviour behaviour)
{
    // The most datagrams from elsewhere that a query reads, 36, or one more:
    // challenges, all sent at the first request.
    const auto copies = [](int count) {
        return [count](const QByteArray &request) {
            QList<QByteArray> answers;
            // The first request: the facts, without a challenge.
            if (request == QByteArray("\xFF\xFF\xFF\xFFTSource Engine Query\0", 25))
                for (int i = 0; i < count; ++i)
                    answers.append(testsupport::challengeReply(quint32(i)));
            return answers;
        };
    };
    switch (behaviour) {
    case Behaviour::FromOtherAddress:
        return LoopbackGameServer::answeringWithChallenge({}, testsupport::demoPlayers());
    case Behaviour::ForeignAtTheBound:
        return copies(36);
    case Behaviour::ForeignPastTheBound:
        return copies(37);
    default:
        return {};
    }
}

QString outcomeOf(const QueryOutcome &outcome)
{
    if (const auto *error = std::get_if<QueryError>(&outcome))
        return QString::fromLatin1(errorName(*error));
    const auto &status = std::get<ServerStatus>(outcome);
    QString text = QStringLiteral("%1 on %2").arg(status.info.players).arg(status.info.map);
    if (status.players)
        text += QStringLiteral(", %1 listed").arg(status.players->size());
    return text;
}

} // namespace

Q_DECLARE_METATYPE(Behaviour)

class ServerQueryTest : public QObject
{
    Q_OBJECT

private slots:
    void query_data();
    void query();
    void deadlineIsTwoSeconds();
    void oneQueryAtATime();
    void lostRequestIsSentOnceMore_data();
    void lostRequestIsSentOnceMore();
    void bothCopiesAnswered();
    void roundTripOfTheLastRequest();
    void lastChallengeGoesWithTheNextQuery_data();
    void lastChallengeGoesWithTheNextQuery();
    void newChallengeIsFollowedOnce();
    void takenPortIsNoFailure();
};

void ServerQueryTest::query_data()
{
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("maxRequests");

    QTest::newRow("honest, with challenges")
        << Behaviour::Honest << "3 on ile_centrale, 3 listed" << 4;
    QTest::newRow("honest, split player list")
        << Behaviour::HonestSplit << "3 on ile_centrale, 3 listed" << 4;
    QTest::newRow("silent") << Behaviour::Silent << "no answer in time" << 1;
    QTest::newRow("answers from another port")
        << Behaviour::FromOtherPort << "no answer in time" << 1;
    // The same port on another address is another host.
    QTest::newRow("answers from another address")
        << Behaviour::FromOtherAddress << "no answer in time" << 1;
    QTest::newRow("36 datagrams from another address, then the answers")
        << Behaviour::ForeignAtTheBound << "3 on ile_centrale, 3 listed" << 4;
    QTest::newRow("37 datagrams from another address")
        << Behaviour::ForeignPastTheBound << "too many datagrams" << 1;
    QTest::newRow("flood from another port")
        << Behaviour::ForeignFlood << "too many datagrams" << 1;
    QTest::newRow("flood of copies") << Behaviour::CopyFlood << "challenge loop" << 2;
    QTest::newRow("truncated") << Behaviour::Malformed << "truncated" << 1;
    QTest::newRow("string without terminator")
        << Behaviour::Unterminated << "string without terminator" << 1;
    QTest::newRow("challenge loop") << Behaviour::ChallengeLoop << "challenge loop" << 2;
    QTest::newRow("oversized datagram") << Behaviour::Oversized << "oversized datagram" << 1;
    QTest::newRow("facts without players") << Behaviour::FactsOnly << "3 on ile_centrale" << 4;
}

void ServerQueryTest::query()
{
    QFETCH(Behaviour, behaviour);
    QFETCH(QString, expected);
    QFETCH(int, maxRequests);

    LoopbackGameServer server;
    QVERIFY(server.start());
    server.setHandler(handlerFor(behaviour));
    server.setAnswerFromOtherPort(behaviour == Behaviour::FromOtherPort ||
                                  behaviour == Behaviour::ForeignFlood);
    if (const LoopbackGameServer::Handler other = otherAddressHandlerFor(behaviour))
        QVERIFY(server.setOtherAddressHandler(QHostAddress(QStringLiteral("127.0.0.2")), other));

    ServerQuery query(QHostAddress::LocalHost, server.port(), std::chrono::milliseconds(700));
    std::optional<QueryOutcome> outcome;
    int outcomes = 0;
    connect(&query, &ServerQuery::finished, this, [&](const QueryOutcome &o) {
        outcome = o;
        ++outcomes;
    });
    query.start();
    QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 5000);
    QCOMPARE(outcomeOf(*outcome), expected);
    QVERIFY(!query.running());
    // Whatever is still on its way changes nothing, and is not answered.
    QTest::qWait(100);
    QCOMPARE(outcomes, 1);
    QVERIFY2(server.requests().size() <= maxRequests,
             qPrintable(QStringLiteral("%1 requests").arg(server.requests().size())));
}

void ServerQueryTest::deadlineIsTwoSeconds()
{
    // The promise to the player: a silent server is told within 2 s.
    LoopbackGameServer server;
    QVERIFY(server.start());
    ServerQuery query(QHostAddress::LocalHost, server.port());
    QSignalSpy finished(&query, &ServerQuery::finished);
    QElapsedTimer clock;
    clock.start();
    query.start();
    QVERIFY(finished.wait(5000));
    // Not before 2 s either: a query that gave up at once would tell a
    // server that answers in time that it did not.
    QVERIFY2(clock.elapsed() >= 1800, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(clock.elapsed() <= 2000 + 250, qPrintable(QString::number(clock.elapsed())));
    // The request, and its copy a second later: no more.
    QCOMPARE(server.requests().size(), 2);
    QCOMPARE(server.requests().at(1), server.requests().at(0));
}

void ServerQueryTest::oneQueryAtATime()
{
    LoopbackGameServer server;
    QVERIFY(server.start());
    ServerQuery query(QHostAddress::LocalHost, server.port(), std::chrono::milliseconds(300));
    QSignalSpy finished(&query, &ServerQuery::finished);
    query.start();
    query.start();
    query.start();
    QVERIFY(finished.wait(2000));
    QCOMPARE(server.requests().size(), 1);
    // Once ended, the next may start.
    query.start();
    QVERIFY(finished.wait(2000));
    QCOMPARE(server.requests().size(), 2);
}

// A datagram lost on the way is not a server down: the request goes once
// more a second later, within the 2 s; only when neither copy is answered
// is the server unavailable.
void ServerQueryTest::lostRequestIsSentOnceMore_data()
{
    QTest::addColumn<int>("lost");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("requests");
    // The facts and their challenge, then the players with the same one.
    QTest::newRow("none lost") << 0 << "3 on ile_centrale, 3 listed" << 3;
    QTest::newRow("first request lost") << 1 << "3 on ile_centrale, 3 listed" << 4;
    QTest::newRow("both copies lost") << 2 << "no answer in time" << 2;
}

void ServerQueryTest::lostRequestIsSentOnceMore()
{
    QFETCH(int, lost);
    QFETCH(QString, expected);
    QFETCH(int, requests);

    LoopbackGameServer server;
    QVERIFY(server.start());
    server.setHandler(LoopbackGameServer::answeringWithChallenge({}, testsupport::demoPlayers()));
    server.setDroppedFirst(lost);
    ServerQuery query(QHostAddress::LocalHost, server.port());
    QSignalSpy finished(&query, &ServerQuery::finished);
    query.start();
    QVERIFY(finished.wait(5000));
    QCOMPARE(outcomeOf(finished.at(0).at(0).value<QueryOutcome>()), expected);
    QCOMPARE(server.requests().size(), requests);
    if (lost > 0)
        QCOMPARE(server.requests().at(1), server.requests().at(0));
}

// A slow server answers the request and its copy: the second answer is a
// copy of the first, not a challenge loop nor a reply never asked for.
void ServerQueryTest::bothCopiesAnswered()
{
    LoopbackGameServer server;
    QVERIFY(server.start());
    server.setHandler(LoopbackGameServer::answeringWithChallenge({}, testsupport::demoPlayers()));
    server.setAnswerDelay(std::chrono::milliseconds(600));
    ServerQuery query(QHostAddress::LocalHost, server.port(), std::chrono::milliseconds(4000),
                      nullptr, std::chrono::milliseconds(200));
    QSignalSpy finished(&query, &ServerQuery::finished);
    query.start();
    QVERIFY(finished.wait(8000));
    QCOMPARE(outcomeOf(finished.at(0).at(0).value<QueryOutcome>()),
             QStringLiteral("3 on ile_centrale, 3 listed"));
    // Each of the three requests went twice (a busy machine may answer the
    // last one before its copy is due), the first surely.
    QVERIFY2(server.requests().size() >= 5 && server.requests().size() <= 6,
             qPrintable(QString::number(server.requests().size())));
    QCOMPARE(server.requests().at(1), server.requests().at(0));
}

// The round trip is that of the last request and its answer: at least the
// server's delay, well under the deadline.
void ServerQueryTest::roundTripOfTheLastRequest()
{
    LoopbackGameServer server;
    QVERIFY(server.start());
    server.setHandler(LoopbackGameServer::answeringWithChallenge({}, testsupport::demoPlayers()));
    server.setAnswerDelay(std::chrono::milliseconds(100));
    ServerQuery query(QHostAddress::LocalHost, server.port(), std::chrono::milliseconds(5000));
    QSignalSpy finished(&query, &ServerQuery::finished);
    query.start();
    QVERIFY(finished.wait(8000));
    const auto outcome = finished.at(0).at(0).value<QueryOutcome>();
    const auto *status = std::get_if<ServerStatus>(&outcome);
    QVERIFY(status);
    QVERIFY(status->roundTrip);
    QVERIFY2(status->roundTrip->count() >= 100 && status->roundTrip->count() < 2000,
             qPrintable(QString::number(status->roundTrip->count())));
}

// The challenge the loopback server gives (LoopbackGameServer).
constexpr quint32 LoopbackChallenge = 0x5EED1234;

// Once the server has given its challenge, a query of the facts alone is one
// datagram out and one in; the player list adds one of each. All from one
// local port, for a server that gives its challenge for an address and port.
void ServerQueryTest::lastChallengeGoesWithTheNextQuery_data()
{
    QTest::addColumn<bool>("players");
    QTest::addColumn<QList<QByteArray>>("sent");
    QTest::addColumn<QString>("expected");
    QTest::newRow("facts alone") << false << QList<QByteArray>{encodeInfoRequest(LoopbackChallenge)}
                                 << "3 on ile_centrale";
    QTest::newRow("facts and players") << true
                                       << QList<QByteArray>{encodeInfoRequest(LoopbackChallenge),
                                                            encodePlayerRequest(LoopbackChallenge)}
                                       << "3 on ile_centrale, 3 listed";
}

void ServerQueryTest::lastChallengeGoesWithTheNextQuery()
{
    QFETCH(bool, players);
    QFETCH(QList<QByteArray>, sent);
    QFETCH(QString, expected);

    LoopbackGameServer server;
    QVERIFY(server.start());
    server.setHandler(LoopbackGameServer::answeringWithChallenge({}, testsupport::demoPlayers()));
    ServerQuery query(QHostAddress::LocalHost, server.port());
    QSignalSpy finished(&query, &ServerQuery::finished);
    // The first query learns the challenge.
    query.start(Asked::Facts);
    QVERIFY(finished.wait(5000));
    QCOMPARE(server.requests(),
             (QList<QByteArray>{encodeInfoRequest(), encodeInfoRequest(LoopbackChallenge)}));

    for (int round = 1; round <= 2; ++round) {
        const qsizetype before = server.requests().size();
        query.start(players ? Asked::FactsAndPlayers : Asked::Facts);
        QVERIFY(finished.wait(5000));
        QCOMPARE(outcomeOf(finished.last().at(0).value<QueryOutcome>()), expected);
        QCOMPARE(server.requests().mid(before), sent);
    }
    const QList<quint16> ports = server.senderPorts();
    QCOMPARE(QSet<quint16>(ports.begin(), ports.end()).size(), 1);
}

// A server that has changed its challenge since the last query gives the new
// one in answer, and the request goes once more with it; the next query
// carries it.
void ServerQueryTest::newChallengeIsFollowedOnce()
{
    quint32 challenge = 0x11111111;
    const QByteArray info = testsupport::infoReply({});
    LoopbackGameServer server;
    QVERIFY(server.start());
    server.setHandler([&](const QByteArray &request) {
        if (request == encodeInfoRequest(challenge))
            return QList<QByteArray>{info};
        return QList<QByteArray>{testsupport::challengeReply(challenge)};
    });
    ServerQuery query(QHostAddress::LocalHost, server.port());
    QSignalSpy finished(&query, &ServerQuery::finished);
    query.start(Asked::Facts);
    QVERIFY(finished.wait(5000));
    QCOMPARE(server.requests().size(), 2);

    challenge = 0x22222222;
    query.start(Asked::Facts);
    QVERIFY(finished.wait(5000));
    QCOMPARE(outcomeOf(finished.last().at(0).value<QueryOutcome>()),
             QStringLiteral("3 on ile_centrale"));
    QCOMPARE(server.requests().mid(2),
             (QList<QByteArray>{encodeInfoRequest(0x11111111), encodeInfoRequest(0x22222222)}));

    query.start(Asked::Facts);
    QVERIFY(finished.wait(5000));
    QCOMPARE(server.requests().mid(4), QList<QByteArray>{encodeInfoRequest(0x22222222)});
}

// The local port of the last query, taken by another program meanwhile: the
// next query leaves from another port, and is answered.
void ServerQueryTest::takenPortIsNoFailure()
{
    LoopbackGameServer server;
    QVERIFY(server.start());
    server.setHandler(LoopbackGameServer::answeringWithChallenge({}, testsupport::demoPlayers()));
    ServerQuery query(QHostAddress::LocalHost, server.port());
    QSignalSpy finished(&query, &ServerQuery::finished);
    query.start(Asked::Facts);
    QVERIFY(finished.wait(5000));
    const quint16 used = server.senderPorts().last();

    QUdpSocket squatter;
    QVERIFY(squatter.bind(QHostAddress::AnyIPv4, used, QAbstractSocket::DontShareAddress));
    query.start(Asked::Facts);
    QVERIFY(finished.wait(5000));
    QCOMPARE(outcomeOf(finished.last().at(0).value<QueryOutcome>()),
             QStringLiteral("3 on ile_centrale"));
    QVERIFY(server.senderPorts().last() != used);
}

QTEST_GUILESS_MAIN(ServerQueryTest)
#include "tst_server_query.moc"
