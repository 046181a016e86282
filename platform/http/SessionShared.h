#pragma once

#include "CurlHandles.h"
#include "HttpSession.h"

#include <string>

namespace platform
{

// What a session hands to its requests: its settings and the connection pool
// that lets a request reuse a connection an earlier one kept open.
struct SessionShared {
    std::string agent;
    ProxyMode proxyMode;
    std::string caFile;
    ShareHandle connections;
};

} // namespace platform
