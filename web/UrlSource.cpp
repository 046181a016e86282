/*
 * Fetches one URL as text in a fixed order: open a direct session trusting caFile, open the
 * request with the deadline and conditional headers, refuse any content coding, read the body into
 * a bounded BodyBytes, then sort the outcome. Every early return leaves text empty; otherwise a
 * conditional 304 ends as notModified, and anything else is decoded, succeeding only on a
 * completed 2xx.
 */
#include "UrlSource.h"

#include "BodyBytes.h"
#include "BodyText.h"

#include <HttpRequest.h>
#include <HttpSession.h>
#include <InputWaiting.h>

#include <QCoreApplication>

#include <limits>

namespace web
{
namespace
{

constexpr char Agent[] = "vb wininet";
constexpr std::size_t ChunkSize = 256;

// Reads until the end of the body, or until it would grow past its bound:
// false then, and the rest is never read.
bool readWholeBody(platform::HttpRequest &request, BodyBytes &body)
{
    platform::InputWaiting inputWaiting;
    char buffer[ChunkSize] = {};
    std::size_t count = request.read(buffer, ChunkSize);
    if (!body.append(buffer, count))
        return false;
    // The loop ends on the first read that returns zero; appending those zero bytes always passes
    // the bound check.
    while (count > 0) {
        count = request.read(buffer, ChunkSize);
        if (!body.append(buffer, count))
            return false;
        // Events are served only while input is pending, not once per 256-byte chunk.
        if (inputWaiting())
            QCoreApplication::processEvents();
    }
    return true;
}

QString failureText(const platform::HttpRequest &request)
{
    // A broken transfer reports the transport's own message; otherwise only the status, as in
    // "HTTP status 404".
    if (request.broken())
        return QString::fromStdString(
            platform::RequestError{request.failure(), request.errorText()}.message());
    return QStringLiteral("HTTP status %1").arg(request.status());
}

} // namespace

FetchResult URLSource(const QString &url, const QString &caFile, const FetchLimits &limits,
                      const platform::HttpValidators &ifChangedSince)
{
    FetchResult result;
    const auto session =
        platform::HttpSession::open(Agent, platform::ProxyMode::Direct, caFile.toStdString());
    if (!session) {
        result.errorText = QStringLiteral("the HTTP client could not be set up");
        return result;
    }
    platform::RequestOptions options;
    options.deadline = limits.deadline;
    options.headers = platform::conditionalHeaders(ifChangedSince);
    platform::RequestError error;
    const auto request = platform::HttpRequest::open(*session, url.toStdString(), options, &error);
    if (!request) {
        result.transferFailure = error.kind;
        result.errorText = QString::fromStdString(error.message());
        return result;
    }
    // Coded bytes are not the text: they are refused, never decoded here.
    if (!request->bodyCodings().empty()) {
        result.errorText = QStringLiteral("the body came in a coding nobody asked for: %1")
                               .arg(QString::fromStdString(request->bodyCodings()));
        return result;
    }
    // Without a limit the bound is the largest size_t, so append has no practical ceiling.
    const std::size_t maxBytes = limits.maxBytes.value_or(std::numeric_limits<std::size_t>::max());
    BodyBytes body(maxBytes);
    if (!readWholeBody(*request, body)) {
        result.errorText = QStringLiteral("the body is larger than %1 bytes").arg(maxBytes);
        return result;
    }
    const long status = request->status();
    result.date = QString::fromStdString(request->date());
    // Only a question that named a version can be told it is unchanged.
    if (request->completed() && status == 304 && !ifChangedSince.empty()) {
        result.notModified = true;
        return result;
    }
    // The body is decoded even for a failing status, so an error page's text comes back beside
    // errorText.
    result.text = takeBodyText(body);
    result.succeeded = request->completed() && status >= 200 && status <= 299;
    if (result.succeeded)
        result.validators = request->validators();
    if (!result.succeeded) {
        result.transferFailure = request->failure();
        result.errorText = failureText(*request);
    }
    return result;
}

} // namespace web
