#include "ProxyQuestion.h"

#include "ProxyAnswerLine.h"

#include <ChildRun.h>
#include <ExecutableDirectory.h>

namespace proxyquery
{

std::optional<platform::ProxySetting>
askProxyQueryProgram(const std::string &program, const std::string &url,
                     std::chrono::steady_clock::time_point until)
{
    // The output carries the proxy's credentials: it is parsed, never shown.
    const std::optional<std::string> output =
        platform::runChild(program, {url}, {until, MaxAnswerBytes});
    if (!output)
        return std::nullopt;
    return parseProxyAnswer(*output);
}

std::string installedProxyQueryProgram()
{
    const std::string folder = platform::executableDirectory();
    if (folder.empty())
        return {};
    return folder + "/" PROXY_QUERY_PROGRAM_PATH;
}

platform::ProxyLookup::Question systemProxyQuestion(std::chrono::steady_clock::time_point until)
{
    return [until](const std::string &url) {
        return askProxyQueryProgram(installedProxyQueryProgram(), url, until);
    };
}

} // namespace proxyquery
