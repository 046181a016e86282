#include "LibproxyAnswer.h"

#include <AsciiCase.h>

#include <string_view>

namespace proxyquery
{
namespace
{

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// %XX escapes decoded; a '%' that starts no escape stands for itself.
std::string percentDecoded(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// libcurl's scheme for the kind libproxy names; empty for a kind an HTTP
// request cannot go through.
std::string curlScheme(const std::string &kind)
{
    if (kind == "http")
        return "http";
    // Qt's SOCKS 5 proxies look host names up themselves.
    if (kind == "socks" || kind == "socks5")
        return "socks5h";
    return {};
}

} // namespace

platform::ProxySetting proxySettingFromLibproxy(const std::vector<std::string> &answers)
{
    for (const std::string &answer : answers) {
        const std::size_t schemeEnd = answer.find("://");
        if (schemeEnd == std::string::npos)
            continue;
        const std::string kind =
            platform::AsciiLowerText(std::string_view(answer).substr(0, schemeEnd));
        if (kind == "direct")
            return {};
        const std::string scheme = curlScheme(kind);
        if (scheme.empty())
            continue;
        std::string_view authority = std::string_view(answer).substr(schemeEnd + 3);
        authority = authority.substr(0, authority.find_first_of("/?#"));
        platform::ProxySetting setting;
        if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
            const std::string_view userInfo = authority.substr(0, at);
            const std::size_t colon = userInfo.find(':');
            setting.user = percentDecoded(userInfo.substr(0, colon));
            if (colon != std::string_view::npos)
                setting.password = percentDecoded(userInfo.substr(colon + 1));
            authority = authority.substr(at + 1);
        }
        // "host:" names no port: the proxy kind's own is used.
        if (!authority.empty() && authority.back() == ':')
            authority.remove_suffix(1);
        // The host and port as libproxy gives them: one libcurl cannot read
        // makes the request fail, never go out directly.
        setting.address = scheme + "://" + std::string(authority);
        return setting;
    }
    return {};
}

} // namespace proxyquery
