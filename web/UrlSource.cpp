#include "UrlSource.h"

#include "BodyBytes.h"
#include "BodyText.h"

#include <HttpRequest.h>
#include <HttpSession.h>
#include <InputWaiting.h>

#include <QCoreApplication>

namespace web
{
namespace
{

constexpr char Agent[] = "vb wininet";
constexpr std::size_t ChunkSize = 256;

void readWholeBody(platform::HttpRequest &request, BodyBytes &body)
{
    platform::InputWaiting inputWaiting;
    char buffer[ChunkSize] = {};
    std::size_t count = request.read(buffer, ChunkSize);
    body.append(buffer, count);
    while (count > 0) {
        count = request.read(buffer, ChunkSize);
        body.append(buffer, count);
        if (inputWaiting())
            QCoreApplication::processEvents();
    }
}

QString failureText(const platform::HttpRequest &request)
{
    if (request.broken())
        return QString::fromStdString(request.errorText());
    return QStringLiteral("HTTP status %1").arg(request.status());
}

} // namespace

FetchResult URLSource(const QString &url, const QString &caFile)
{
    FetchResult result;
    const auto session =
        platform::HttpSession::open(Agent, platform::ProxyMode::Direct, caFile.toStdString());
    if (!session) {
        result.errorText = QStringLiteral("the HTTP client could not be set up");
        return result;
    }
    std::string error;
    const auto request = platform::HttpRequest::open(*session, url.toStdString(), {}, &error);
    if (!request) {
        result.errorText = QString::fromStdString(error);
        return result;
    }
    BodyBytes body;
    readWholeBody(*request, body);
    result.text = takeBodyText(body);
    const long status = request->status();
    result.succeeded = request->completed() && status >= 200 && status <= 299;
    if (!result.succeeded)
        result.errorText = failureText(*request);
    return result;
}

} // namespace web
