#pragma once

// Queries a game server over UDP: one query at a time, each ended by its
// answer, by anything the protocol refuses, or by its deadline. A request
// left unanswered for a second is sent once more, so that one lost datagram
// is not taken for a server down. The challenge the server gave last goes
// with the next query's first request, from the same local port, so that a
// query of the facts alone is one datagram out and one in. The conversation
// itself is ServerQueryExchange's; this only carries its datagrams and times
// them.

#include "ServerQueryExchange.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace platform
{
class UdpPeer;
}

namespace serverquery
{

inline constexpr std::chrono::seconds QueryDeadline{2};
// An unanswered request goes again once after this, if the deadline leaves
// room for it.
inline constexpr std::chrono::seconds ResendAfter{1};

class ServerQuery : public QObject
{
    Q_OBJECT

public:
    ServerQuery(const QHostAddress &address, quint16 port,
                std::chrono::milliseconds deadline = QueryDeadline, QObject *parent = nullptr,
                std::chrono::milliseconds resendAfter = ResendAfter);
    ~ServerQuery() override;

    // Starts a query unless one is under way: the facts, and the player list
    // when asked for.
    void start(Asked asked = Asked::FactsAndPlayers);
    bool running() const { return m_peer != nullptr; }

signals:
    void finished(const serverquery::QueryOutcome &outcome);

private:
    void received(const QByteArray &datagram);
    void counted();
    void send(const QByteArray &datagram);
    void resend();
    void finish(QueryOutcome outcome);

    QHostAddress m_address;
    quint16 m_port;
    QTimer m_deadline;
    QTimer m_resend;
    QByteArray m_lastRequest;
    bool m_lastResent = false;
    QElapsedTimer m_sinceSent;                            // since the last datagram sent
    std::optional<std::chrono::milliseconds> m_roundTrip; // to the last answer
    ServerQueryExchange m_exchange;
    platform::UdpPeer *m_peer = nullptr; // a child, while a query runs
    int m_datagrams = 0;
    // Kept from one query to the next.
    std::optional<quint32> m_challenge;
    quint16 m_localPort = 0;
};

} // namespace serverquery
