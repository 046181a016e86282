#include "SystemProxy.h"

#include <QNetworkProxyFactory>
#include <QUrl>

namespace platform
{
namespace
{

// libcurl's scheme for a proxy of that type; empty for a type that cannot
// carry an HTTP request (an FTP proxy) or that means no proxy at all.
QString curlScheme(const QNetworkProxy &proxy)
{
    switch (proxy.type()) {
    case QNetworkProxy::HttpProxy:
    case QNetworkProxy::HttpCachingProxy:
        return QStringLiteral("http");
    case QNetworkProxy::Socks5Proxy:
        // socks5h lets the proxy look the host name up, as Qt does by default.
        return proxy.capabilities().testFlag(QNetworkProxy::HostNameLookupCapability)
                   ? QStringLiteral("socks5h")
                   : QStringLiteral("socks5");
    default:
        return {};
    }
}

} // namespace

ProxySetting systemProxyFor(const std::string &url)
{
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(
        QNetworkProxyQuery(QUrl(QString::fromStdString(url))));
    // The list is in the order of preference: the first one an HTTP request
    // can use, or a direct connection, is the answer.
    for (const QNetworkProxy &proxy : proxies) {
        if (proxy.type() == QNetworkProxy::NoProxy)
            return {};
        const QString scheme = curlScheme(proxy);
        if (scheme.isEmpty())
            continue;
        QUrl address;
        address.setScheme(scheme);
        address.setHost(proxy.hostName());
        if (proxy.port() != 0)
            address.setPort(proxy.port());
        return {address.toString(QUrl::FullyEncoded).toStdString(), proxy.user().toStdString(),
                proxy.password().toStdString()};
    }
    return {};
}

} // namespace platform
