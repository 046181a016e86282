#pragma once

// Owning wrappers for libcurl handles. Every wrapper counts itself in a
// process-wide tally of live handles so that tests can check that each path
// releases everything it opened.

#include <curl/curl.h>

#include <memory>

namespace platform
{

// Initialises libcurl once, before the first handle is made, and cleans it
// up at exit. Returns false when libcurl could not be initialised.
bool ensureCurlReady();

// Number of easy, multi and share handles alive right now.
int liveCurlHandles();

namespace detail
{
void countHandleOpened();
void countHandleClosed();

template <typename Handle, auto Release> struct CurlDeleter {
    void operator()(Handle *handle) const
    {
        Release(handle);
        countHandleClosed();
    }
};

template <typename Handle, auto Release>
using CurlPtr = std::unique_ptr<Handle, CurlDeleter<Handle, Release>>;
} // namespace detail

using EasyHandle = detail::CurlPtr<CURL, curl_easy_cleanup>;
using MultiHandle = detail::CurlPtr<CURLM, curl_multi_cleanup>;
using ShareHandle = detail::CurlPtr<CURLSH, curl_share_cleanup>;

// A list of header lines for a request, freed with it.
struct HeaderListDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// Each returns an empty handle when libcurl cannot make one.
EasyHandle makeEasyHandle();
MultiHandle makeMultiHandle();
ShareHandle makeShareHandle();

// Keeps an easy handle attached to a multi handle for its own lifetime:
// libcurl requires the easy handle to be removed before either is cleaned up.
class MultiAttachment
{
public:
    MultiAttachment(CURLM *multi, CURL *easy);
    ~MultiAttachment();
    MultiAttachment(const MultiAttachment &) = delete;
    MultiAttachment &operator=(const MultiAttachment &) = delete;

    bool attached() const { return attached_; }

private:
    CURLM *multi_;
    CURL *easy_;
    bool attached_;
};

} // namespace platform
