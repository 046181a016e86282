#include "UdpPeer.h"

#include <QNetworkDatagram>
#include <QPointer>

namespace platform
{

UdpPeer::UdpPeer(const QHostAddress &address, quint16 port, qsizetype maxDatagramBytes,
                 QObject *parent)
    : QObject(parent), m_address(address), m_port(port), m_maxBytes(maxDatagramBytes)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &UdpPeer::readPending);
    connect(&m_socket, &QUdpSocket::errorOccurred, this, [this] { emit failed(); });
}

bool UdpPeer::send(const QByteArray &datagram)
{
    if (m_closed)
        return false;
    if (m_socket.state() == QAbstractSocket::UnconnectedState &&
        !m_socket.bind(m_address.protocol() == QAbstractSocket::IPv6Protocol
                           ? QHostAddress(QHostAddress::AnyIPv6)
                           : QHostAddress(QHostAddress::AnyIPv4),
                       0))
        return false;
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
