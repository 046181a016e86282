#pragma once

// The proxy that the system's settings name for one address, in the terms
// libcurl takes it. Qt reads those settings: on Windows the Internet
// settings of the user (including automatic configuration), on Linux
// through libproxy the desktop's settings or else the http_proxy, https_proxy
// and no_proxy environment variables.

#include "ProxySetting.h"

#include <string>

namespace platform
{

ProxySetting systemProxyFor(const std::string &url);

} // namespace platform
