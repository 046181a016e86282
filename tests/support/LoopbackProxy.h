#pragma once

// Stands in for an HTTP proxy on 127.0.0.1: it answers every request itself
// with "via proxy" and remembers the request lines, which is enough to show
// that a client sent its request there. Point http_proxy at url().

#include "RawServer.h"

#include <mutex>
#include <string>
#include <vector>

namespace testsupport
{

class LoopbackProxy
{
public:
    LoopbackProxy();
    bool start() { return server_.start(); }
    QString url() const { return server_.url(QString()); }
    std::vector<std::string> requestLines() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> requestLines_;
    RawServer server_;
};

// Leaves the environment variables as the only proxy settings the system
// reports: hides the desktop session, whose own settings libproxy would read
// first. Call it before the first proxy lookup of the process.
void takeProxySettingsFromEnvironmentOnly();

} // namespace testsupport
