// The proxy query program's answer line as the launcher reads it: any
// output it takes is one answer line within the bound, written exactly as
// the program would write what was read; and whatever setting is written
// reads back as it was.
//
// Input: the program's whole output.

#include "FuzzRequire.h"

#include <ProxyAnswerLine.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view output(reinterpret_cast<const char *>(data), size);
    const auto setting = proxyquery::parseProxyAnswer(output);
    if (setting) {
        FUZZ_REQUIRE(output.size() <= proxyquery::MaxAnswerBytes);
        FUZZ_REQUIRE(output.find('\n') == output.size() - 1);
        FUZZ_REQUIRE(proxyquery::formatProxyAnswer(*setting) == output);
    }
    // The same bytes as a setting's fields, split at the first two NULs.
    const std::size_t first = output.find('\0');
    const std::size_t second =
        first == std::string_view::npos ? first : output.find('\0', first + 1);
    if (second == std::string_view::npos)
        return 0;
    const platform::ProxySetting written{std::string(output.substr(0, first)),
                                         std::string(output.substr(first + 1, second - first - 1)),
                                         std::string(output.substr(second + 1))};
    const std::string line = proxyquery::formatProxyAnswer(written);
    if (line.size() > proxyquery::MaxAnswerBytes)
        return 0;
    const auto read = proxyquery::parseProxyAnswer(line);
    FUZZ_REQUIRE(read);
    if (written.address.empty()) {
        FUZZ_REQUIRE(read->address.empty() && read->user.empty() && read->password.empty());
    } else {
        FUZZ_REQUIRE(read->address == written.address && read->user == written.user &&
                     read->password == written.password);
    }
    return 0;
}
