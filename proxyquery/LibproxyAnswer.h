#pragma once

// libproxy's answer for one address, a list of proxy addresses in the order
// of preference ("direct://", "http://host:port", "socks5://user:pw@host",
// ...), read as Qt Network reads it on Linux: the first entry that is a
// direct connection or a proxy an HTTP request can go through is the
// answer; an "http" entry is an HTTP proxy, "socks" and "socks5" a SOCKS 5
// proxy that looks host names up itself; other kinds (ftp, socks4, ...) are
// passed over; no usable entry is a direct connection.

#include <ProxySetting.h>

#include <string>
#include <vector>

namespace proxyquery
{

platform::ProxySetting proxySettingFromLibproxy(const std::vector<std::string> &answers);

} // namespace proxyquery
