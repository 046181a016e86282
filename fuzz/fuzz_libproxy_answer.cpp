// libproxy's answer as the proxy query program reads it. The answer can
// come from a proxy auto-configuration script served by the network: what
// is read is a direct connection or a proxy of a kind libcurl is given, and
// the credentials never stay in the address that is passed on.
//
// Input: libproxy's entries, one a line.

#include "FuzzRequire.h"

#include <LibproxyAnswer.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> answers;
    for (std::size_t start = 0; start <= input.size();) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        answers.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    const platform::ProxySetting setting = proxyquery::proxySettingFromLibproxy(answers);
    if (setting.address.empty()) {
        FUZZ_REQUIRE(setting.user.empty() && setting.password.empty());
        return 0;
    }
    const std::string_view address(setting.address);
    const bool http = address.substr(0, 7) == "http://";
    FUZZ_REQUIRE(http || address.substr(0, 10) == "socks5h://");
    const std::string_view authority = address.substr(http ? 7 : 10);
    FUZZ_REQUIRE(authority.find_first_of("@/?#") == std::string_view::npos);
    return 0;
}
