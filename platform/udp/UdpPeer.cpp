#include "UdpPeer.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QPointer>
#include <QSignalBlocker>

namespace platform
{

UdpPeer::UdpPeer(const QHostAddress &address, quint16 port, qsizetype maxDatagramBytes,
                 QObject *parent, quint16 localPort)
    : QObject(parent), m_address(address), m_port(port), m_localPort(localPort),
      m_maxBytes(maxDatagramBytes)
{
    // Datagrams go straight to the peer. Asking the system's proxy settings
    // (libproxy, which a proxy auto-configuration script can hold for good)
    // would block the window's thread, for a proxy no datagram goes through.
    m_socket.setProxy(QNetworkProxy::NoProxy);
    connect(&m_socket, &QUdpSocket::readyRead, this, &UdpPeer::readPending);
    connect(&m_socket, &QUdpSocket::errorOccurred, this, [this] { emit failed(); });
}

bool UdpPeer::send(const QByteArray &datagram)
{
    if (m_closed)
        return false;
    if (m_socket.state() == QAbstractSocket::UnconnectedState) {
        const QHostAddress any(m_address.protocol() == QAbstractSocket::IPv6Protocol
                                   ? QHostAddress::AnyIPv6
                                   : QHostAddress::AnyIPv4);
        // The port asked for, when nothing else holds it (a port taken is
        // no failure of the socket); else any.
        bool bound = false;
        if (m_localPort != 0) {
            const QSignalBlocker quiet(m_socket);
            bound = m_socket.bind(any, m_localPort, QAbstractSocket::DontShareAddress);
        }
        if (!bound && !m_socket.bind(any, 0))
            return false;
    }
    return m_socket.writeDatagram(datagram, m_address, m_port) == datagram.size();
}

void UdpPeer::close()
{
    m_closed = true;
    m_socket.abort();
}

void UdpPeer::readPending()
{
    // A receiver may end the conversation, and delete this, on any datagram.
    const QPointer<UdpPeer> alive(this);
    while (alive && !m_closed && m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram(m_maxBytes + 1);
        if (!datagram.isValid())
            return;
        if (datagram.senderPort() == m_port &&
            datagram.senderAddress().isEqual(m_address, QHostAddress::TolerantConversion))
            emit received(datagram.data());
        else
            emit foreignDropped();
    }
}

} // namespace platform
