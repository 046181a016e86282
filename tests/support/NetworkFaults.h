#pragma once

// Network faults the HTTP tests share.

#include "RawServer.h"

#include <QByteArray>

namespace testsupport
{

// Reads the request, then says nothing until the server stops.
RawServer::Handler neverAnswers();
// Announces a body of announcedLength bytes, sends only sent, and closes.
RawServer::Handler cutShort(const QByteArray &sent, int announcedLength);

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
