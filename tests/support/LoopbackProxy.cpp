/*
 * Stands in for an HTTP proxy: a RawServer whose handler records the first line of each request
 * head and answers it with a fixed 200 "via proxy" response.
 */
#include "LoopbackProxy.h"

namespace testsupport
{

LoopbackProxy::LoopbackProxy()
    : server_([this](RawConnection &connection) {
          const std::string head = connection.readRequest();
          if (head.empty())
              return;
          {
              const std::lock_guard<std::mutex> lock(mutex_);
              // The handler runs on a RawServer worker thread while the test may read
              // requestLines(), so both sides take mutex_. Only the text before the first CRLF is
              // kept, for example "GET /x HTTP/1.1".
              requestLines_.push_back(head.substr(0, head.find("\r\n")));
          }
          connection.write("HTTP/1.1 200 OK\r\nContent-Length: 9\r\nConnection: close\r\n\r\n"
                           "via proxy");
      })
{
}

std::vector<std::string> LoopbackProxy::requestLines() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return requestLines_;
}

void takeProxySettingsFromEnvironmentOnly()
{
    for (const char *name :
         {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        qunsetenv(name);
}

} // namespace testsupport
