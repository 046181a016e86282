#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <functional>

namespace platform
{

// Whether a server's certificate chain (leaf first), served for host, is to
// be trusted although the system's authorities rejected it. Empty: never.
using CertificateOverride =
    std::function<bool(const QList<QSslCertificate> &chain, const QString &host)>;

} // namespace platform
