#include "ProxyQuestion.h"

namespace proxyquery
{

// Windows' automatic configuration runs inside the system's own library,
// with nothing to kill: asked in this process, on the lookup's thread.
platform::ProxyLookup::Question systemProxyQuestion(std::chrono::steady_clock::time_point)
{
    return platform::systemProxyFor;
}

// Nothing to start ahead: asked when it is asked.
platform::ProxyLookup::Question
startSystemProxyQuestion(const std::string &, std::chrono::steady_clock::time_point until)
{
    return systemProxyQuestion(until);
}

} // namespace proxyquery
