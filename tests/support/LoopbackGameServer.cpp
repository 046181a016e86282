/*
 * Plays a game server on loopback UDP for tests: each datagram that reaches the main socket is
 * recorded with its sender port, then answered by whichever handlers are set. A handler maps one
 * request to the list of datagrams to send back. Settings can drop the first requests, delay
 * answers through the event loop, send replies from a second port, or answer as well from another
 * address on the same port. answeringWithChallenge builds the usual handler: it demands the
 * challenge, then serves info or a player list, split if asked. Everything runs on the owner's
 * event loop, so nothing is answered while that loop is blocked.
 */
#include "LoopbackGameServer.h"

#include <QNetworkDatagram>
#include <QTimer>

namespace testsupport
{
namespace
{

// A request counts as carrying the challenge only when its last four bytes are this value, written
// little-endian.
constexpr quint32 Challenge = 0x5EED1234;

} // namespace

// Only the main socket is read. The two other sockets are used only to send.
LoopbackGameServer::LoopbackGameServer()
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &LoopbackGameServer::readPending);
}

// Both sockets bind to ports the system picks, and the main one is the port tests query. If the
// first bind fails, the second is never tried.
bool LoopbackGameServer::start()
{
    return m_socket.bind(QHostAddress::LocalHost, 0) &&
           m_otherSocket.bind(QHostAddress::LocalHost, 0);
}

// The socket is bound on the first call only, to the given address and the main port. After that,
// later calls just swap the handler. If the bind fails, the handler is left unchanged.
bool LoopbackGameServer::setOtherAddressHandler(const QHostAddress &address, Handler handler)
{
    if (m_otherAddressSocket.state() != QAbstractSocket::BoundState &&
        !m_otherAddressSocket.bind(address, port()))
        return false;
    m_otherAddressHandler = std::move(handler);
    return true;
}

void LoopbackGameServer::readPending()
{
    // Drains every pending datagram, since one readyRead signal can cover several.
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        // Every datagram is recorded, including the ones that are dropped, so requests() shows
        // what the client really sent.
        m_requests.append(datagram.data());
        m_senderPorts.append(quint16(datagram.senderPort()));
        // With m_dropFirst set to 2, the first and second datagrams are recorded but not answered,
        // and the third is answered.
        if (m_requests.size() <= m_dropFirst)
            continue;
        const QByteArray request = datagram.data();
        const QHostAddress to = datagram.senderAddress();
        const quint16 port = quint16(datagram.senderPort());
        // The lambda captures copies of the request and the sender, so the deferred answer does
        // not depend on the datagram still existing.
        if (m_delay.count() > 0)
            QTimer::singleShot(m_delay, this, [=] { answer(request, to, port); });
        else
            answer(request, to, port);
    }
}

void LoopbackGameServer::answer(const QByteArray &request, const QHostAddress &to, quint16 port)
{
    // Both handlers may answer the same request, the other-address one first.
    if (m_otherAddressHandler) {
        for (const QByteArray &answer : m_otherAddressHandler(request))
            m_otherAddressSocket.writeDatagram(answer, to, port);
    }
    if (!m_handler)
        return;
    // With m_fromOtherPort set, replies come from a port other than the one that was queried.
    QUdpSocket &out = m_fromOtherPort ? m_otherSocket : m_socket;
    for (const QByteArray &answer : m_handler(request))
        out.writeDatagram(answer, to, port);
}

LoopbackGameServer::Handler
LoopbackGameServer::answeringWithChallenge(const InfoFacts &facts,
                                           const QList<PlayerFacts> &players, int splitBytes)
{
    const QByteArray challenge = PacketBytes().u32(Challenge).bytes();
    // The lambda copies the facts, the players and splitBytes, so later changes to the caller's
    // values do not reach it.
    return [=](const QByteArray &request) -> QList<QByteArray> {
        const QByteArray header = PacketBytes().u32(0xFFFFFFFF).bytes();
        if (!request.startsWith(header) || request.size() < 5)
            return {};
        const char kind = request[4];
        // Any request without the challenge at its end, of whatever kind, gets only a challenge
        // reply.
        if (!request.endsWith(challenge))
            return {challengeReply(Challenge)};
        if (kind == 'T')
            return {infoReply(facts)};
        if (kind != 'U')
            return {};
        const QByteArray list = playersReply(players);
        // The player reply is cut into splitBytes-sized parts with split id 0x77. With 0 or less
        // it goes out whole, in one datagram.
        return splitBytes > 0 ? splitReply(list, 0x77, splitBytes) : QList<QByteArray>{list};
    };
}

} // namespace testsupport
