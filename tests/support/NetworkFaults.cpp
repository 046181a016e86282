/*
 * Builds RawServer handlers that each misbehave in one way, and a port that refuses connections.
 * Each handler first reads the request head, then writes through RawConnection. RawServer closes
 * the socket once the handler returns, so returning is how a handler ends the response.
 */
#include "NetworkFaults.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport
{

RawServer::Handler neverAnswers()
{
    return [](RawConnection &connection) {
        // The request is read before holding, so the client's send completes and it then waits for
        // an answer that never comes.
        connection.readRequest();
        connection.holdUntilStopped();
    };
}

RawServer::Handler cutShort(const QByteArray &sent, int announcedLength)
{
    return [sent, announcedLength](RawConnection &connection) {
        connection.readRequest();
        // No Connection or chunked header is sent, so the client relies on the announced length.
        // If sent is shorter, the close after return leaves the body incomplete.
        connection.write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                         std::to_string(announcedLength) + "\r\n\r\n");
        connection.write(sent.toStdString());
    };
}

RawServer::Handler dripping(Drip part, std::chrono::milliseconds interval)
{
    return [part, interval](RawConnection &connection) {
        connection.readRequest();
        const std::string body(1000, 'x');
        // The 1000-byte X-Padding header makes the head itself long enough that dripping it takes
        // noticeable time. For example, at 10 ms a byte, the head alone takes more than 10 s.
        const std::string head =
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nX-Padding: " + std::string(1000, 'p') +
            "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
        std::string slow = head + body;
        // In Body mode the head goes out at once, and only the 1000 body bytes are dripped.
        if (part == Drip::Body) {
            connection.write(head);
            slow = body;
        }
        for (const char byte : slow) {
            // Stops when the peer has gone (write fails) or the server is stopping (pause returns
            // false), so a slow drip never delays the destructor's join.
            if (!connection.write(std::string_view(&byte, 1)) || !connection.pause(interval))
                return;
        }
    };
}

RawServer::Handler endlessBody()
{
    return [](RawConnection &connection) {
        connection.readRequest();
        connection.write(
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
        // The response has no Content-Length, so the body ends only at the close. 64 KiB blocks
        // are written until send fails.
        const std::string block(1 << 16, 'x');
        while (connection.write(block)) {
        }
    };
}

RawServer::Handler answering(const std::string &response)
{
    return [response](RawConnection &connection) {
        connection.readRequest();
        connection.write(response);
    };
}

// The socket is bound to a loopback port the system picks but is never put into listening, so
// connections to port_ are refused while the object lives. port_ stays -1 if creating, binding or
// reading back the address fails.
RefusingPort::RefusingPort() : socket_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ >= 0 &&
        bind(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort()
{
    if (socket_ >= 0)
        close(socket_);
}

} // namespace testsupport
