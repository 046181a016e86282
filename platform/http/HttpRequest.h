#pragma once

// One GET request opened on an HttpSession. Opening returns once the response
// headers have come back; the body is then pulled forward read by read.

#include "CurlHandles.h"
#include "HttpSession.h"
#include "HttpValidators.h"
#include "SystemProxy.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform
{

struct RequestOptions {
    // Give the connection back to the session's pool for a later request
    // instead of closing it after this one.
    bool keepConnection = true;
    // When the whole request, connection and body included, must be over:
    // past it the transfer fails as timed out, however the server sends.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // The proxy for this request, in place of the session's proxy mode (an
    // empty address: none), for a caller that asked the system itself.
    std::optional<ProxySetting> proxy;
    // Header lines sent besides the client's own ("If-None-Match: ...").
    std::vector<std::string> headers;
};

// The kind of fault that ended a transfer, whatever words the HTTP library
// has for it (they change between its versions).
enum class HttpFailure {
    None,
    BadAddress,      // not an address the client takes
    NameNotFound,    // the host's (or proxy's) name did not resolve
    Unreachable,     // no connection: refused, no route, connect time-out
    Tls,             // the secure channel failed, the certificate included
    RedirectRefused, // a redirect to a scheme not allowed (HTTPS to HTTP)
    TooManyRedirects,
    EmptyReply, // the server closed the connection without a response
    TimedOut,   // the deadline passed, or the server stalled
    CutShort,   // the body ended before its announced end
    Other,
};

// A few words for the kind, the same whatever the library says: "timed out".
const char *describe(HttpFailure kind);

struct RequestError {
    HttpFailure kind = HttpFailure::None;
    std::string text; // the library's explanation, for logs

    // For logs: the kind in the launcher's own words, then the library's.
    std::string message() const;
};

class HttpRequest
{
public:
    // Null when no response came: bad address, name not found, connection
    // refused or timed out, TLS failure, refused redirect. What went wrong
    // goes to error when given. Any HTTP status counts as a response.
    static std::unique_ptr<HttpRequest> open(const HttpSession &session, const std::string &url,
                                             const RequestOptions &options = {},
                                             RequestError *error = nullptr);
    ~HttpRequest();
    HttpRequest(const HttpRequest &) = delete;
    HttpRequest &operator=(const HttpRequest &) = delete;

    // Copies at most max bytes of the body into buffer and returns how many;
    // 0 at the end of the body or once the transfer has failed.
    std::size_t read(char *buffer, std::size_t max);

    // HTTP status of the final response (after redirects).
    long status() const;
    // The whole body has arrived (the transfer ended without error).
    bool completed() const { return finished_ && result_ == CURLE_OK; }
    // The transfer ended with an error, before or after the headers.
    bool broken() const { return finished_ && result_ != CURLE_OK; }
    // Why the transfer failed; empty while it has not.
    std::string errorText() const;
    // What kind of fault ended the transfer; None while it has not failed.
    HttpFailure failure() const;
    // The codings the final response says its body is in (Content-Encoding,
    // and Transfer-Encoding other than chunked), lower case, comma-separated;
    // empty when the body comes as it is. Nothing asks for a coding, and
    // libcurl passes a coded body on undecoded.
    const std::string &bodyCodings() const { return bodyCodings_; }
    // The final response's ETag and Last-Modified, as far as they can be
    // sent back (HttpValidators.h).
    const HttpValidators &validators() const { return validators_; }
    // The final response's Date header as sent; empty when it had none.
    const std::string &date() const { return date_; }

private:
    explicit HttpRequest(std::shared_ptr<SessionShared> session);
    bool configure(const std::string &url, const RequestOptions &options);
    // Lets libcurl move the transfer forward, waiting for the network when
    // there is nothing to do yet.
    void advance();
    void fail(CURLcode result);
    std::size_t pendingBytes() const { return pending_.size() - pendingOffset_; }

    static std::size_t onBody(char *data, std::size_t size, std::size_t count, void *self);
    static std::size_t onHeader(char *data, std::size_t size, std::size_t count, void *self);

    // Declared in the order they must be released in reverse.
    std::shared_ptr<SessionShared> session_;
    MultiHandle multi_;
    // Read by the transfer: released after it.
    HeaderList headerLines_;
    EasyHandle easy_;
    std::unique_ptr<MultiAttachment> attachment_;

    char errorBuffer_[CURL_ERROR_SIZE] = {};
    std::string pending_;
    std::size_t pendingOffset_ = 0;
    std::string bodyCodings_;
    HttpValidators validators_;
    std::string date_;
    bool locationSeen_ = false;
    bool headersDone_ = false;
    bool finished_ = false;
    CURLcode result_ = CURLE_OK;
};

} // namespace platform
