#pragma once

// The proxy that the system's settings name for one address, in the terms
// libcurl takes it. Qt reads those settings: on Windows the Internet
// settings of the user (including automatic configuration), on Linux
// through libproxy the desktop's settings or else the http_proxy, https_proxy
// and no_proxy environment variables.

#include <string>

namespace platform
{

struct ProxySetting {
    // "scheme://host:port" of the proxy, or empty for a direct connection.
    std::string address;
    // Credentials the settings give for the proxy, if any.
    std::string user;
    std::string password;
};

ProxySetting systemProxyFor(const std::string &url);

} // namespace platform
