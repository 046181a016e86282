#pragma once

// Queries a game server over UDP: one query at a time, each ended by its
// answer, by anything the protocol refuses, or by its deadline. The
// conversation itself is ServerQueryExchange's; this only carries its
// datagrams.

#include "ServerQueryExchange.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

namespace platform
{
class UdpPeer;
}

namespace serverquery
{

inline constexpr std::chrono::seconds QueryDeadline{2};

class ServerQuery : public QObject
{
    Q_OBJECT

public:
    ServerQuery(const QHostAddress &address, quint16 port,
                std::chrono::milliseconds deadline = QueryDeadline, QObject *parent = nullptr);
    ~ServerQuery() override;

    // Starts a query unless one is under way.
    void start();
    bool running() const { return m_peer != nullptr; }

signals:
    void finished(const serverquery::QueryOutcome &outcome);

private:
    void received(const QByteArray &datagram);
    void counted();
    void send(const QByteArray &datagram);
    void finish(QueryOutcome outcome);

    QHostAddress m_address;
    quint16 m_port;
    QTimer m_deadline;
    ServerQueryExchange m_exchange;
    platform::UdpPeer *m_peer = nullptr; // a child, while a query runs
    int m_datagrams = 0;
};

} // namespace serverquery
