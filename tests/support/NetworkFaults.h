#pragma once

// Network faults the HTTP tests share.

#include "RawServer.h"

#include <QByteArray>

#include <chrono>
#include <string>

namespace testsupport
{

// Reads the request, then says nothing until the server stops.
RawServer::Handler neverAnswers();
// Announces a body of announcedLength bytes, sends only sent, and closes.
RawServer::Handler cutShort(const QByteArray &sent, int announcedLength);
// Sends the response one byte every interval, headers or body first.
enum class Drip { Headers, Body };
RawServer::Handler dripping(Drip part, std::chrono::milliseconds interval);
// A 200 response whose body never ends: blocks of bytes until the peer goes.
RawServer::Handler endlessBody();
// Sends exactly the given response, then closes.
RawServer::Handler answering(const std::string &response);

// A loopback port that refuses connections: bound, never listening.
class RefusingPort
{
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = -1;
};

} // namespace testsupport
