#pragma once

#include <string>

namespace platform
{

// A proxy in the terms libcurl takes it.
struct ProxySetting {
    // "scheme://host:port" of the proxy, or empty for a direct connection.
    std::string address;
    // Credentials the settings give for the proxy, if any.
    std::string user;
    std::string password;
};

} // namespace platform
