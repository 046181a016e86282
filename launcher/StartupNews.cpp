#include "StartupNews.h"

#include "AppConfig.h"
#include "HttpRequest.h"
#include "HttpSession.h"
#include "ProxyQuestion.h"

#include <algorithm>

namespace
{

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

bool timeLeft(const Deadline &deadline)
{
    return !deadline || Clock::now() < *deadline;
}

QString noTimeLeft()
{
    return QStringLiteral("not asked, no time was left before the window's deadline");
}

Clock::time_point proxyLookupEnd(const Deadline &deadline)
{
    Clock::time_point until = Clock::now() + ProxyLookupLimit;
    if (deadline)
        until = std::min(until, *deadline);
    return until;
}

// The probe's proxy as the system's settings name it, asked on a thread of
// its own (or under way already) and awaited until the limit; without an
// answer, none. Where the question can be ended (Linux), it ends at the
// limit too.
platform::ProxySetting probeProxy(const std::string &probeUrl, const Deadline &deadline,
                                  std::optional<platform::ProxyLookup::Question> question,
                                  StartupNews &result)
{
    const Clock::time_point until = proxyLookupEnd(deadline);
    result.proxyLookup.emplace(probeUrl, question ? std::move(*question)
                                                  : proxyquery::systemProxyQuestion(until));
    if (const auto answer = result.proxyLookup->answerBy(until))
        return *answer;
    result.notes << QStringLiteral("Connectivity probe: the system's proxy settings gave no "
                                   "answer in time; asked without a proxy");
    return {};
}

// Whether the network answers at all: any HTTP status will do, the body is
// never read. The session and the request are closed when this returns.
// The probe always goes to the network and is never stored: libcurl keeps no
// URL cache, so no option is needed for either.
bool probeAnswers(const StartupAddresses &addresses, const Deadline &deadline,
                  std::optional<platform::ProxyLookup::Question> proxyQuestion, StartupNews &result)
{
    const auto session = platform::HttpSession::open(app::Title, platform::ProxyMode::System,
                                                     addresses.caFile.toStdString());
    if (!session)
        return false;
    platform::RequestOptions options;
    options.keepConnection = true;
    options.deadline = deadline;
    options.proxy = probeProxy(addresses.probeUrl, deadline, std::move(proxyQuestion), result);
    if (!timeLeft(deadline)) {
        result.notes << QStringLiteral("Connectivity probe: ") + noTimeLeft();
        return false;
    }
    platform::RequestError error;
    if (platform::HttpRequest::open(*session, addresses.probeUrl, options, &error))
        return true;
    result.notes
        << QStringLiteral("Connectivity probe: %1").arg(QString::fromStdString(error.message()));
    return false;
}

} // namespace

platform::ProxyLookup::Question startProbeProxyQuestion(const std::string &probeUrl,
                                                        Deadline deadline)
{
    return proxyquery::startSystemProxyQuestion(probeUrl, proxyLookupEnd(deadline));
}

StartupAddresses StartupAddresses::compiledIn()
{
    return {app::ProbeURL, QString::fromUtf8(app::NewsFeedURL), QString::fromUtf8(app::CaFile),
            cache::NewsCache()};
}

StartupNews fetchStartupNews(const StartupAddresses &addresses, Deadline deadline,
                             std::optional<platform::ProxyLookup::Question> probeProxyQuestion)
{
    StartupNews result;
    if (!timeLeft(deadline)) {
        result.notes << QStringLiteral("Connectivity probe: ") + noTimeLeft();
        return result;
    }
    result.probeAnswered = probeAnswers(addresses, deadline, std::move(probeProxyQuestion), result);
    if (!result.probeAnswered)
        return result;
    if (!timeLeft(deadline)) {
        result.news.errorText = noTimeLeft();
        return result;
    }
    web::FetchLimits limits;
    limits.deadline = deadline;
    limits.maxBytes = NewsByteLimit;
    platform::HttpValidators ifChanged;
    if (addresses.newsCache) {
        if (const auto kept = addresses.newsCache->ReadValidators(NewsByteLimit))
            ifChanged = {kept->entityTag, kept->lastModified};
    }
    result.news = web::URLSource(addresses.newsUrl, addresses.caFile, limits, ifChanged);
    return result;
}
