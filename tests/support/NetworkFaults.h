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

// Sets (or, with a null value, removes) an environment variable for the
// lifetime of the object.
class EnvironmentOverride
{
public:
    EnvironmentOverride(const char *name, const QByteArray &value);
    ~EnvironmentOverride();
    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;

private:
    const char *name_;
    bool hadValue_;
    QByteArray oldValue_;
};

} // namespace testsupport
