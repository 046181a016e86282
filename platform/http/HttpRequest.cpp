#include "HttpRequest.h"

#include "AsciiCase.h"
#include "ContentCodings.h"
#include "HttpValidators.h"
#include "SessionShared.h"
#include "SystemProxy.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

namespace platform
{
namespace
{

constexpr long ConnectTimeoutMs = 5000;
// A response or body that delivers less than 1 byte a second for 10 seconds
// has stalled.
constexpr long StallSeconds = 10;
constexpr long MaxRedirects = 10;
// Upper bound of one wait for the network; libcurl's own timers (connect and
// stall time-outs) wake the wait earlier when they are due.
constexpr int WaitMs = 1000;

bool isHttps(const std::string &url)
{
    return startsWithNoCase(url, "https:");
}

} // namespace

std::unique_ptr<HttpRequest> HttpRequest::open(const HttpSession &session, const std::string &url,
                                               const RequestOptions &options, RequestError *error)
{
    std::unique_ptr<HttpRequest> request(new HttpRequest(session.shared()));
    if (request->configure(url, options)) {
        while (!request->headersDone_ && !request->finished_)
            request->advance();
        if (request->headersDone_ || request->completed())
            return request;
    }
    if (error)
        *error = {request->failure(), request->errorText()};
    return nullptr;
}

HttpRequest::HttpRequest(std::shared_ptr<SessionShared> session) : session_(std::move(session)) {}

HttpRequest::~HttpRequest() = default;

bool HttpRequest::configure(const std::string &url, const RequestOptions &options)
{
    long timeoutMs = 0;
    if (options.deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            *options.deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            std::snprintf(errorBuffer_, sizeof errorBuffer_,
                          "Operation timed out: the deadline passed before the request");
            fail(CURLE_OPERATION_TIMEDOUT);
            return false;
        }
        timeoutMs = static_cast<long>(left.count());
    }
    multi_ = makeMultiHandle();
    easy_ = makeEasyHandle();
    if (!multi_ || !easy_) {
        fail(CURLE_FAILED_INIT);
        return false;
    }
    CURL *easy = easy_.get();
    const SessionShared &session = *session_;
    bool ok = curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_) == CURLE_OK;
    const auto set = [&](CURLoption option, auto value) {
        ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_USERAGENT, session.agent.c_str());
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_SHARE, session.connections.get());
    set(CURLOPT_FORBID_REUSE, options.keepConnection ? 0L : 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, MaxRedirects);
    // Once on HTTPS, a redirect never leads back to plain HTTP.
    set(CURLOPT_REDIR_PROTOCOLS_STR, isHttps(url) ? "https" : "http,https");
    set(CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, StallSeconds);
    // 0 leaves the transfer without an overall limit.
    set(CURLOPT_TIMEOUT_MS, timeoutMs);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!session.caFile.empty()) {
        set(CURLOPT_CAINFO, session.caFile.c_str());
        // Only the file's authorities. Schannel has no folder of them to turn
        // off, and says so.
        const CURLcode noFolder =
            curl_easy_setopt(easy, CURLOPT_CAPATH, static_cast<const char *>(nullptr));
        ok = ok && (noFolder == CURLE_OK || noFolder == CURLE_NOT_BUILT_IN);
    } else {
#ifdef _WIN32
        set(CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
#endif
    }
    // An empty proxy name turns proxies off even when the environment sets
    // one. The system's answer already applied its exceptions, so libcurl
    // must not apply no_proxy again (an empty list).
    if (!options.proxy && session.proxyMode == ProxyMode::Direct) {
        set(CURLOPT_PROXY, "");
    } else {
        const ProxySetting proxy = options.proxy ? *options.proxy : systemProxyFor(url);
        set(CURLOPT_PROXY, proxy.address.c_str());
        set(CURLOPT_NOPROXY, "");
        if (!proxy.user.empty()) {
            set(CURLOPT_PROXYUSERNAME, proxy.user.c_str());
            set(CURLOPT_PROXYPASSWORD, proxy.password.c_str());
        }
    }
    for (const std::string &header : options.headers) {
        curl_slist *const longer = curl_slist_append(headerLines_.get(), header.c_str());
        if (!longer) {
            ok = false;
            break;
        }
        headerLines_.release();
        headerLines_.reset(longer);
    }
    if (headerLines_)
        set(CURLOPT_HTTPHEADER, headerLines_.get());
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    set(CURLOPT_WRITEFUNCTION, &HttpRequest::onBody);
    set(CURLOPT_WRITEDATA, static_cast<void *>(this));
    set(CURLOPT_HEADERFUNCTION, &HttpRequest::onHeader);
    set(CURLOPT_HEADERDATA, static_cast<void *>(this));
    if (!ok) {
        fail(CURLE_FAILED_INIT);
        return false;
    }
#if LIBCURL_VERSION_NUM >= 0x075700
    // A name lookup that outlives the transfer (a resolver that never
    // answers) is left to end on its own thread: without this, cleaning the
    // transfer up waits for it, past any time-out. A libcurl too old for the
    // option refuses it, and the transfer goes on without.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
    attachment_ = std::make_unique<MultiAttachment>(multi_.get(), easy);
    if (!attachment_->attached()) {
        fail(CURLE_FAILED_INIT);
        return false;
    }
    return true;
}

void HttpRequest::advance()
{
    const std::size_t pendingBefore = pendingBytes();
    const bool headersBefore = headersDone_;
    int running = 0;
    if (curl_multi_perform(multi_.get(), &running) != CURLM_OK) {
        fail(CURLE_RECV_ERROR);
        return;
    }
    int queued = 0;
    while (CURLMsg *message = curl_multi_info_read(multi_.get(), &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy_.get()) {
            finished_ = true;
            result_ = message->data.result;
        }
    }
    if (finished_ || pendingBytes() > pendingBefore || headersDone_ != headersBefore)
        return;
    if (curl_multi_poll(multi_.get(), nullptr, 0, WaitMs, nullptr) != CURLM_OK)
        fail(CURLE_RECV_ERROR);
}

void HttpRequest::fail(CURLcode result)
{
    finished_ = true;
    result_ = result;
}

std::size_t HttpRequest::read(char *buffer, std::size_t max)
{
    while (pendingBytes() == 0 && !finished_)
        advance();
    const std::size_t count = std::min(max, pendingBytes());
    // memcpy wants valid pointers even for no bytes, and a read of none may
    // come without a buffer.
    if (count > 0)
        std::memcpy(buffer, pending_.data() + pendingOffset_, count);
    pendingOffset_ += count;
    if (pendingOffset_ == pending_.size()) {
        pending_.clear();
        pendingOffset_ = 0;
    }
    return count;
}

long HttpRequest::status() const
{
    long code = 0;
    if (easy_)
        curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &code);
    return code;
}

std::string HttpRequest::errorText() const
{
    if (!broken())
        return {};
    if (errorBuffer_[0] != '\0')
        return errorBuffer_;
    return curl_easy_strerror(result_);
}

const char *describe(HttpFailure kind)
{
    switch (kind) {
    case HttpFailure::None:
        return "no failure";
    case HttpFailure::BadAddress:
        return "bad address";
    case HttpFailure::NameNotFound:
        return "name not found";
    case HttpFailure::Unreachable:
        return "unreachable";
    case HttpFailure::Tls:
        return "TLS failure";
    case HttpFailure::RedirectRefused:
        return "redirect refused";
    case HttpFailure::TooManyRedirects:
        return "too many redirects";
    case HttpFailure::EmptyReply:
        return "empty reply";
    case HttpFailure::TimedOut:
        return "timed out";
    case HttpFailure::CutShort:
        return "cut short";
    case HttpFailure::Other:
        break;
    }
    return "failed";
}

std::string RequestError::message() const
{
    return std::string(describe(kind)) + " (" + text + ")";
}

HttpFailure HttpRequest::failure() const
{
    if (!broken())
        return HttpFailure::None;
    switch (result_) {
    case CURLE_URL_MALFORMAT:
        return HttpFailure::BadAddress;
    case CURLE_UNSUPPORTED_PROTOCOL:
        // The first address's scheme is checked before anything is sent.
        return locationSeen_ ? HttpFailure::RedirectRefused : HttpFailure::BadAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpFailure::NameNotFound;
    case CURLE_COULDNT_CONNECT:
        return HttpFailure::Unreachable;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_SHUTDOWN_FAILED:
        return HttpFailure::Tls;
    case CURLE_TOO_MANY_REDIRECTS:
        return HttpFailure::TooManyRedirects;
    case CURLE_GOT_NOTHING:
        return HttpFailure::EmptyReply;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpFailure::TimedOut;
    case CURLE_PARTIAL_FILE:
        return HttpFailure::CutShort;
    default:
        return HttpFailure::Other;
    }
}

std::size_t HttpRequest::onBody(char *data, std::size_t size, std::size_t count, void *self)
{
    auto *request = static_cast<HttpRequest *>(self);
    request->headersDone_ = true;
    request->pending_.append(data, size * count);
    return size * count;
}

std::size_t HttpRequest::onHeader(char *data, std::size_t size, std::size_t count, void *self)
{
    auto *request = static_cast<HttpRequest *>(self);
    const std::size_t length = size * count;
    const std::string_view line(data, length);
    if (addCodingsOfHeaderLine(request->bodyCodings_, line))
        return length;
    if (startsWithNoCase(line, "HTTP/")) {
        request->locationSeen_ = false;
        request->bodyCodings_.clear();
        request->validators_ = {};
        request->date_.clear();
    } else if (startsWithNoCase(line, "location:"))
        request->locationSeen_ = true;
    else if (auto tag = validatorOfHeaderLine(line, "etag"))
        request->validators_.entityTag = std::move(*tag);
    else if (auto date = validatorOfHeaderLine(line, "last-modified"))
        request->validators_.lastModified = std::move(*date);
    else if (auto sentOn = validatorOfHeaderLine(line, "date"))
        request->date_ = std::move(*sentOn);
    else if (length <= 2 && (data[0] == '\r' || data[0] == '\n')) {
        // End of one response's headers. An informational response (1xx) or
        // a redirect that libcurl is about to follow is not the final one.
        const long code = request->status();
        const bool redirect = code >= 300 && code < 400 && request->locationSeen_;
        if (code >= 200 && !redirect)
            request->headersDone_ = true;
    }
    return length;
}

} // namespace platform
