#include "AddressPolicy.h"

namespace platform
{
namespace
{

bool isWebAddress(const QUrl &address)
{
    const QString scheme = address.scheme();
    return address.isValid() && !address.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

} // namespace

bool MayHandOver(const QUrl &address)
{
    return isWebAddress(address);
}

bool MayLoadInView(const QUrl &address)
{
    const QString scheme = address.scheme();
    return isWebAddress(address) || scheme == QLatin1String("about") ||
           scheme == QLatin1String("data") || scheme == QLatin1String("blob");
}

} // namespace platform
