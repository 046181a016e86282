#include "StartupNews.h"

#include "AppConfig.h"
#include "HttpRequest.h"
#include "HttpSession.h"

namespace
{

// Whether the network answers at all: any HTTP status will do, the body is
// never read. The session and the request are closed when this returns.
// The probe always goes to the network and is never stored: libcurl keeps no
// URL cache, so no option is needed for either.
bool probeAnswers(const StartupAddresses &addresses,
                  std::optional<std::chrono::steady_clock::time_point> deadline)
{
    const auto session = platform::HttpSession::open(app::Title, platform::ProxyMode::System,
                                                     addresses.caFile.toStdString());
    if (!session)
        return false;
    platform::RequestOptions options;
    options.keepConnection = true;
    options.deadline = deadline;
    return platform::HttpRequest::open(*session, addresses.probeUrl, options) != nullptr;
}

} // namespace

StartupAddresses StartupAddresses::compiledIn()
{
    return {app::ProbeURL, QString::fromUtf8(app::NewsFeedURL), QString::fromUtf8(app::CaFile)};
}

StartupNews fetchStartupNews(const StartupAddresses &addresses,
                             std::optional<std::chrono::steady_clock::time_point> deadline)
{
    StartupNews result;
    result.probeAnswered = probeAnswers(addresses, deadline);
    if (result.probeAnswered) {
        web::FetchLimits limits;
        limits.deadline = deadline;
        limits.maxBytes = NewsByteLimit;
        result.news = web::URLSource(addresses.newsUrl, addresses.caFile, limits);
    }
    return result;
}
