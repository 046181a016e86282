#pragma once

// A game server on 127.0.0.1 (UDP, a port the system picks) that answers
// server queries on the test's event loop, with a handler of the test's:
// each request in, the datagrams to send back out. By default it answers as
// a current server does: a challenge first, then the facts and the players.
//
//     testsupport::LoopbackGameServer server;
//     QVERIFY(server.start());
//     server.setHandler(server.answeringWithChallenge({}, testsupport::demoPlayers()));
//     query(QHostAddress::LocalHost, server.port());
//     QCOMPARE(server.requests().size(), 4);

#include "GameServerPackets.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUdpSocket>

#include <chrono>
#include <functional>

namespace testsupport
{

class LoopbackGameServer : public QObject
{
public:
    using Handler = std::function<QList<QByteArray>(const QByteArray &request)>;

    LoopbackGameServer();
    bool start();
    quint16 port() const { return m_socket.localPort(); }

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // The answers leave from another port than the one asked.
    void setAnswerFromOtherPort(bool other) { m_fromOtherPort = other; }
    // Datagrams from another loopback address (127.0.0.2, say) and the same
    // port: for each request, what the handler returns leaves from there,
    // before the server's own answers. False when that address cannot be
    // bound (not every system routes all of 127.0.0.0/8 to itself).
    bool setOtherAddressHandler(const QHostAddress &address, Handler handler);
    // The first `count` datagrams are logged but neither answered nor seen
    // by the handler, as if lost on the way.
    void setDroppedFirst(int count) { m_dropFirst = count; }
    // Each answer leaves this long after its request came.
    void setAnswerDelay(std::chrono::milliseconds delay) { m_delay = delay; }
    // Every datagram received, dropped ones included, and the port each came
    // from.
    const QList<QByteArray> &requests() const { return m_requests; }
    const QList<quint16> &senderPorts() const { return m_senderPorts; }

    // A handler that asks for the challenge before each answer; the player
    // list goes in parts of splitBytes when that is not 0.
    static Handler answeringWithChallenge(const InfoFacts &facts, const QList<PlayerFacts> &players,
                                          int splitBytes = 0);

private:
    void readPending();
    void answer(const QByteArray &request, const QHostAddress &to, quint16 port);

    QUdpSocket m_socket;
    QUdpSocket m_otherSocket;
    QUdpSocket m_otherAddressSocket;
    Handler m_handler;
    Handler m_otherAddressHandler;
    bool m_fromOtherPort = false;
    int m_dropFirst = 0;
    std::chrono::milliseconds m_delay{0};
    QList<QByteArray> m_requests;
    QList<quint16> m_senderPorts;
};

} // namespace testsupport
