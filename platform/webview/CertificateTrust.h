#pragma once

// Trusting the certificate authorities of a PEM file besides the system's:
// for test and demo builds, whose local HTTPS site has an authority of its
// own (OpenSSL). Release builds leave it out.

#include "CertificateOverride.h"

namespace platform
{

// Whether a server's certificate chain (leaf first) leads to one of the
// authorities in a PEM file and names the host it was served for.
bool chainEndsInAuthorityOf(const QList<QSslCertificate> &chain, const QString &host,
                            const QString &caFile);

// The override that trusts exactly such chains.
CertificateOverride trustAuthoritiesOf(const QString &caFile);

} // namespace platform
