#include "ServerQuery.h"

#include "UdpPeer.h"

namespace serverquery
{

ServerQuery::ServerQuery(const QHostAddress &address, quint16 port,
                         std::chrono::milliseconds deadline, QObject *parent,
                         std::chrono::milliseconds resendAfter)
    : QObject(parent), m_address(address), m_port(port)
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(deadline);
    connect(&m_deadline, &QTimer::timeout, this, [this] { finish(m_exchange.timedOut()); });
    m_resend.setSingleShot(true);
    m_resend.setInterval(resendAfter);
    connect(&m_resend, &QTimer::timeout, this, &ServerQuery::resend);
}

ServerQuery::~ServerQuery() = default;

void ServerQuery::start(Asked asked)
{
    if (running())
        return;
    m_exchange = ServerQueryExchange(asked, m_challenge);
    m_datagrams = 0;
    m_roundTrip.reset();
    // A socket of its own for each query, on the port of the one before: a
    // server may give its challenge for an address and port. Queries are
    // far enough apart that nothing late from an earlier one comes.
    m_peer = new platform::UdpPeer(m_address, m_port, MaxDatagramBytes, this, m_localPort);
    connect(m_peer, &platform::UdpPeer::received, this, &ServerQuery::received);
    connect(m_peer, &platform::UdpPeer::foreignDropped, this, &ServerQuery::counted);
    connect(m_peer, &platform::UdpPeer::failed, this, [this] { finish(QueryError::Network); });
    m_deadline.start();
    send(m_exchange.start());
}

void ServerQuery::received(const QByteArray &datagram)
{
    const ServerQueryExchange::Step step = m_exchange.receive(datagram);
    if (!step.duplicate) {
        // An answer to the last request: it was not lost.
        m_resend.stop();
        m_roundTrip = std::chrono::milliseconds(m_sinceSent.elapsed());
    }
    if (step.outcome)
        finish(*step.outcome);
    else if (!step.send.isEmpty())
        send(step.send);
}

void ServerQuery::counted()
{
    // Datagrams from elsewhere are read only to be dropped, and only so many.
    if (++m_datagrams > MaxDatagramsPerQuery)
        finish(QueryError::Flood);
}

void ServerQuery::send(const QByteArray &datagram)
{
    m_lastRequest = datagram;
    m_lastResent = false;
    // A second copy only where it can still be answered before the deadline.
    if (m_resend.intervalAsDuration() < m_deadline.remainingTimeAsDuration())
        m_resend.start();
    m_sinceSent.start();
    if (!m_peer->send(datagram))
        finish(QueryError::Network);
}

void ServerQuery::resend()
{
    if (!m_peer || m_lastResent)
        return;
    m_lastResent = true;
    m_exchange.resent();
    // The round trip counts from the copy that was answered, most likely
    // this one.
    m_sinceSent.start();
    if (!m_peer->send(m_lastRequest))
        finish(QueryError::Network);
}

void ServerQuery::finish(QueryOutcome outcome)
{
    if (!m_peer)
        return;
    m_deadline.stop();
    m_resend.stop();
    if (auto *status = std::get_if<ServerStatus>(&outcome))
        status->roundTrip = m_roundTrip;
    m_challenge = m_exchange.challenge();
    m_localPort = m_peer->localPort();
    // Called from the peer's own signals: it goes once they have returned.
    m_peer->disconnect(this);
    m_peer->close();
    m_peer->deleteLater();
    m_peer = nullptr;
    emit finished(outcome);
}

} // namespace serverquery
