/*
 * Runs the proxy query program as a child process and turns its output into a ProxySetting.
 * askProxyQueryProgram starts a run and reads it at once, while startSystemProxyQuestion starts
 * one ahead and keeps it in a shared pointer until the question is asked. Both read through
 * readProxyAnswer, bounded by the deadline and by MaxAnswerBytes.
 */
#include "ProxyQuestion.h"

#include "ProxyAnswerLine.h"

#include <ChildRun.h>
#include <ExecutableDirectory.h>

#include <memory>

namespace proxyquery
{

namespace
{

std::optional<platform::ProxySetting> readProxyAnswer(platform::ChildRun &run,
                                                      std::chrono::steady_clock::time_point until)
{
    // The output carries the proxy's credentials: it is parsed, never shown.
    const std::optional<std::string> output = run.read({until, MaxAnswerBytes});
    if (!output)
        return std::nullopt;
    return parseProxyAnswer(*output);
}

} // namespace

std::optional<platform::ProxySetting>
askProxyQueryProgram(const std::string &program, const std::string &url,
                     std::chrono::steady_clock::time_point until)
{
    platform::ChildRun run(program, {url});
    return readProxyAnswer(run, until);
}

std::string installedProxyQueryProgram()
{
    const std::string folder = platform::executableDirectory();
    if (folder.empty())
        return {};
    // The path macro is a string literal joined to "/" at compile time; an empty folder gives an
    // empty path instead of one rooted at "/".
    return folder + "/" PROXY_QUERY_PROGRAM_PATH;
}

platform::ProxyLookup::Question systemProxyQuestion(std::chrono::steady_clock::time_point until)
{
    return [until](const std::string &url) {
        return askProxyQueryProgram(installedProxyQueryProgram(), url, until);
    };
}

platform::ProxyLookup::Question
startSystemProxyQuestion(const std::string &url, std::chrono::steady_clock::time_point until)
{
    // Shared by the question's copies (a std::function is copied); the last
    // one to go ends the program if nobody read it.
    const auto run = std::make_shared<platform::ChildRun>(installedProxyQueryProgram(),
                                                          std::vector<std::string>{url});
    return [run, url, until](const std::string &asked) {
        // Any other address gets a run of its own, leaving the one started ahead for its own url.
        if (asked != url)
            return askProxyQueryProgram(installedProxyQueryProgram(), asked, until);
        return readProxyAnswer(*run, until);
    };
}

} // namespace proxyquery
