/*
 * Asks libproxy, through one factory made and freed per call, which proxies to use for one
 * address. It copies the null-terminated list into a vector, and the deleters free the factory and
 * the list on every return or throw.
 */
#include "Libproxy.h"

#include <proxy.h>

#include <memory>
#include <stdexcept>

namespace proxyquery
{
namespace
{

struct FactoryFree {
    void operator()(pxProxyFactory *factory) const { px_proxy_factory_free(factory); }
};

struct ProxiesFree {
    void operator()(char **proxies) const { px_proxy_factory_free_proxies(proxies); }
};

} // namespace

std::vector<std::string> libproxyProxiesFor(const std::string &url)
{
    const std::unique_ptr<pxProxyFactory, FactoryFree> factory(px_proxy_factory_new());
    if (!factory)
        throw std::runtime_error("libproxy could not be set up");
    const std::unique_ptr<char *[], ProxiesFree> proxies(
        px_proxy_factory_get_proxies(factory.get(), url.c_str()));
    if (!proxies)
        throw std::runtime_error("libproxy gave no answer");
    std::vector<std::string> answers;
    // The strings are copied out because the list goes to its free function when proxies leaves
    // scope.
    for (char **proxy = proxies.get(); *proxy; ++proxy)
        answers.emplace_back(*proxy);
    return answers;
}

} // namespace proxyquery
