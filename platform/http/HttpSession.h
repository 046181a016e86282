#pragma once

// The root of HTTP work: who we say we are, how we reach the network and
// which certificate authorities we trust. Requests are opened on a session.

#include <memory>
#include <optional>
#include <string>

namespace platform
{

enum class ProxyMode {
    // The proxy the system's settings name for the address (SystemProxy.h).
    System,
    // No proxy, whatever the environment says.
    Direct,
};

struct SessionShared;

class HttpSession
{
public:
    // Empty when libcurl cannot be set up. An empty caFile trusts the
    // system's authorities; otherwise exactly those of that PEM file.
    static std::optional<HttpSession> open(const std::string &agent, ProxyMode proxyMode,
                                           const std::string &caFile = {});

    // Shared with the requests opened on the session, which keep it alive.
    const std::shared_ptr<SessionShared> &shared() const { return shared_; }

private:
    explicit HttpSession(std::shared_ptr<SessionShared> shared);

    std::shared_ptr<SessionShared> shared_;
};

} // namespace platform
