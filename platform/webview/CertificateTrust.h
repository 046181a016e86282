#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace platform
{

// Whether a server's certificate chain (leaf first) leads to one of the
// authorities in a PEM file and names the host it was served for.
bool chainEndsInAuthorityOf(const QList<QSslCertificate> &chain, const QString &host,
                            const QString &caFile);

} // namespace platform
