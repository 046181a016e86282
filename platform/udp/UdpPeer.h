#pragma once

// A UDP conversation with one peer: sends it datagrams and hands on the
// datagrams that come from it, each cut at a bound so that one larger than
// the bound shows as longer than the bound, not as a whole. Datagrams from
// any other address or port are dropped unread beyond their count.
// The socket is bound, at the first send, to the local port asked for (any
// port when it is 0 or taken).

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

namespace platform
{

class UdpPeer : public QObject
{
    Q_OBJECT

public:
    UdpPeer(const QHostAddress &address, quint16 port, qsizetype maxDatagramBytes,
            QObject *parent = nullptr, quint16 localPort = 0);

    // False when the socket cannot be used.
    bool send(const QByteArray &datagram);
    // The port datagrams leave from, once the first has been sent; else 0.
    quint16 localPort() const { return m_socket.localPort(); }
    // Ends the conversation: nothing more is sent or handed on.
    void close();

signals:
    // A datagram from the peer: at most maxDatagramBytes + 1 bytes of it.
    void received(const QByteArray &datagram);
    // A datagram from anyone else, dropped.
    void foreignDropped();
    void failed();

private:
    void readPending();

    QUdpSocket m_socket;
    QHostAddress m_address;
    quint16 m_port;
    quint16 m_localPort;
    qsizetype m_maxBytes;
    bool m_closed = false;
};

} // namespace platform
