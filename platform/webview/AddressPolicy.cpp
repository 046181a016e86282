/*
 * Scheme checks on a QUrl, where MayLoadInView widens IsWebAddress by the engine's own schemes.
 */
#include "AddressPolicy.h"

namespace platform
{

bool IsWebAddress(const QUrl &address)
{
    const QString scheme = address.scheme();
    return address.isValid() && !address.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

bool LeavesHttps(const QUrl &address, bool onHttps)
{
    // Only plain http counts as leaving, and only when the page came over HTTPS.
    return onHttps && address.scheme() == QLatin1String("http");
}

bool MayLoadInView(const QUrl &address)
{
    const QString scheme = address.scheme();
    return IsWebAddress(address) || scheme == QLatin1String("about") ||
           scheme == QLatin1String("data") || scheme == QLatin1String("blob");
}

} // namespace platform
