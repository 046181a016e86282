#pragma once

// The system's proxy settings as libproxy reads them: the desktop's
// settings, a proxy auto-configuration script, or else the http_proxy,
// https_proxy and no_proxy environment variables.

#include <string>
#include <vector>

namespace proxyquery
{

// The proxies to use for url, in libproxy's order of preference (see
// LibproxyAnswer.h). Throws std::runtime_error when libproxy cannot be set
// up or gives no answer at all.
std::vector<std::string> libproxyProxiesFor(const std::string &url);

} // namespace proxyquery
