/*
 * Ties libcurl's global set-up to the first handle made and keeps a process-wide atomic tally of
 * live handles. Each make function goes through makeCounted, which checks that libcurl is ready
 * and then counts the new handle; the handle's deleter takes the count back down. MultiAttachment
 * adds an easy handle to a multi handle and, on destruction, removes it only if adding succeeded.
 */
#include "CurlHandles.h"

#include <atomic>

namespace platform
{
namespace
{

// libcurl wants curl_global_init before anything else and curl_global_cleanup
// after the last handle; a function-local static gives exactly that order.
class CurlGlobal
{
public:
    CurlGlobal() : ready_(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}
    ~CurlGlobal()
    {
        if (ready_)
            curl_global_cleanup();
    }
    CurlGlobal(const CurlGlobal &) = delete;
    CurlGlobal &operator=(const CurlGlobal &) = delete;

    bool ready() const { return ready_; }

private:
    bool ready_;
};

std::atomic<int> &handleTally()
{
    static std::atomic<int> tally{0};
    return tally;
}

template <typename Ptr, typename Make> Ptr makeCounted(Make make)
{
    if (!ensureCurlReady())
        return Ptr();
    Ptr handle(make());
    // An empty handle is not counted, since its deleter never runs.
    if (handle)
        detail::countHandleOpened();
    return handle;
}

} // namespace

bool ensureCurlReady()
{
    // Set up once, on the first call, even across threads.
    static const CurlGlobal global;
    return global.ready();
}

int liveCurlHandles()
{
    return handleTally().load();
}

void detail::countHandleOpened()
{
    ++handleTally();
}
void detail::countHandleClosed()
{
    --handleTally();
}

EasyHandle makeEasyHandle()
{
    return makeCounted<EasyHandle>(curl_easy_init);
}
MultiHandle makeMultiHandle()
{
    return makeCounted<MultiHandle>(curl_multi_init);
}
ShareHandle makeShareHandle()
{
    return makeCounted<ShareHandle>(curl_share_init);
}

MultiAttachment::MultiAttachment(CURLM *multi, CURL *easy)
    : multi_(multi), easy_(easy), attached_(curl_multi_add_handle(multi, easy) == CURLM_OK)
{
}

MultiAttachment::~MultiAttachment()
{
    if (attached_)
        curl_multi_remove_handle(multi_, easy_);
}

} // namespace platform
