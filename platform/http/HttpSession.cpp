#include "HttpSession.h"

#include "SessionShared.h"

namespace platform
{

std::optional<HttpSession> HttpSession::open(const std::string &agent, ProxyMode proxyMode,
                                             const std::string &caFile)
{
    ShareHandle connections = makeShareHandle();
    if (!connections)
        return std::nullopt;
    // Requests run one at a time on one thread, so the pool needs no locks.
    if (curl_share_setopt(connections.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT) !=
            CURLSHE_OK ||
        curl_share_setopt(connections.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) != CURLSHE_OK)
        return std::nullopt;
    return HttpSession(std::make_shared<SessionShared>(
        SessionShared{agent, proxyMode, caFile, std::move(connections)}));
}

HttpSession::HttpSession(std::shared_ptr<SessionShared> shared) : shared_(std::move(shared)) {}

} // namespace platform
