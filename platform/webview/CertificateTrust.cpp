/*
 * Verifies a certificate chain with OpenSSL against the authorities of one PEM file only, with no
 * system store. The chain is parsed from DER, with the leaf as the subject and the rest as
 * untrusted intermediates, and the host is required to match. trustAuthoritiesOf captures the file
 * path in a CertificateOverride that runs this check.
 */
#include "CertificateTrust.h"

#include <QHostAddress>

#include <memory>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace platform
{
namespace
{

// Deleters, so that each OpenSSL object is freed on every early return below.
struct X509Free {
    void operator()(X509 *cert) const { X509_free(cert); }
};
struct StoreFree {
    void operator()(X509_STORE *store) const { X509_STORE_free(store); }
};
struct StoreCtxFree {
    void operator()(X509_STORE_CTX *ctx) const { X509_STORE_CTX_free(ctx); }
};
struct StackFree {
    void operator()(STACK_OF(X509) * stack) const { sk_X509_pop_free(stack, X509_free); }
};

std::unique_ptr<X509, X509Free> fromDer(const QSslCertificate &certificate)
{
    const QByteArray der = certificate.toDer();
    auto data = reinterpret_cast<const unsigned char *>(der.constData());
    // DER that OpenSSL cannot parse gives a null pointer, which the callers treat as failure.
    return std::unique_ptr<X509, X509Free>(d2i_X509(nullptr, &data, der.size()));
}

} // namespace

bool chainEndsInAuthorityOf(const QList<QSslCertificate> &chain, const QString &host,
                            const QString &caFile)
{
    if (chain.isEmpty() || caFile.isEmpty())
        return false;

    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    if (!store ||
        X509_STORE_load_locations(store.get(), caFile.toLocal8Bit().constData(), nullptr) != 1)
        return false;

    auto leaf = fromDer(chain.first());
    std::unique_ptr<STACK_OF(X509), StackFree> intermediates(sk_X509_new_null());
    if (!leaf || !intermediates)
        return false;
    for (qsizetype i = 1; i < chain.size(); ++i) {
        auto cert = fromDer(chain.at(i));
        // If the push fails, cert still owns the certificate and frees it, and the stack frees
        // those already pushed.
        if (!cert || !sk_X509_push(intermediates.get(), cert.get()))
            return false;
        cert.release(); // now owned by the stack
    }

    std::unique_ptr<X509_STORE_CTX, StoreCtxFree> ctx(X509_STORE_CTX_new());
    if (!ctx || X509_STORE_CTX_init(ctx.get(), store.get(), leaf.get(), intermediates.get()) != 1)
        return false;
    X509_VERIFY_PARAM *param = X509_STORE_CTX_get0_param(ctx.get());
    const QByteArray name = host.toUtf8();
    // A host that parses as an IPv4 or IPv6 address is matched against the certificate's IP
    // entries, and any other host against its DNS names.
    const bool isAddress = !QHostAddress(host).isNull();
    const int named = isAddress ? X509_VERIFY_PARAM_set1_ip_asc(param, name.constData())
                                : X509_VERIFY_PARAM_set1_host(param, name.constData(), 0);
    return named == 1 && X509_verify_cert(ctx.get()) == 1;
}

CertificateOverride trustAuthoritiesOf(const QString &caFile)
{
    return [caFile](const QList<QSslCertificate> &chain, const QString &host) {
        return chainEndsInAuthorityOf(chain, host, caFile);
    };
}

} // namespace platform
