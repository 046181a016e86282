#include "TemporaryCa.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QUuid>

#include <cstdio>
#include <memory>

namespace testsupport
{
namespace
{

// Adapts an OpenSSL free function into a unique_ptr deleter, so Key and Certificate release
// themselves.
template <typename T, void (*Free)(T *)> struct Freer {
    void operator()(T *p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Freer<X509, X509_free>>;

struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

Key makeKey()
{
    // Generates an elliptic-curve key on the P-256 curve. On failure the Key is empty.
    return Key(EVP_EC_gen("P-256"));
}

bool addExtension(X509 *certificate, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context names issuer and subject, so that values such as "hash" can be computed from the
    // subject's key.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

Certificate makeCertificate(EVP_PKEY *key, const char *commonName, long serial)
{
    Certificate certificate(X509_new());
    if (!certificate)
        return nullptr;
    // The version field is zero-based: 2 marks an X.509 v3 certificate, which extensions require.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
    // Validity runs from one hour ago to 7 × 24 × 3600 = 604800 s ahead.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 7L * 24 * 3600);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME *name = X509_get_subject_name(certificate.get());
    // A length of -1 makes OpenSSL take the string up to its terminating zero.
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>(commonName), -1, -1, 0);
    return certificate;
}

bool sign(X509 *certificate, X509 *issuer, EVP_PKEY *issuerKey)
{
    // The issuer name is copied from the issuer's subject. When issuer and certificate are the
    // same object, the result is self-signed.
    return X509_set_issuer_name(certificate, X509_get_subject_name(issuer)) == 1 &&
           X509_sign(certificate, issuerKey, EVP_sha256()) > 0;
}

File openForWriting(const QString &path)
{
    return File(std::fopen(path.toLocal8Bit(), "wb"));
}

bool writeCertificate(const QString &path, X509 *certificate)
{
    File file = openForWriting(path);
    return file && PEM_write_X509(file.get(), certificate) == 1;
}

bool writeKey(const QString &path, EVP_PKEY *key)
{
    File file = openForWriting(path);
    // The null cipher arguments write the key unencrypted, so a server can load it without a
    // passphrase.
    return file &&
           PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
}

} // namespace

TemporaryCa::TemporaryCa()
{
    if (!folder_.isValid())
        return;
    const Key caKey = makeKey();
    const Key serverKey = makeKey();
    if (!caKey || !serverKey)
        return;
    // Each authority gets a name of its own, so that one never passes for another.
    const QByteArray caName =
        "Test authority " + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    const Certificate ca = makeCertificate(caKey.get(), caName.constData(), 1);
    const Certificate server = makeCertificate(serverKey.get(), "127.0.0.1", 2);
    if (!ca || !server)
        return;
    // Extensions are added before each sign call because the signature covers them. The CA is
    // signed by its own key and the server certificate by the CA's key. Files are written only
    // after both certificates are signed. The chain of && stops at the first failure.
    valid_ =
        addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE") &&
        addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign") &&
        addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash") &&
        sign(ca.get(), ca.get(), caKey.get()) &&
        addExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE") &&
        addExtension(server.get(), ca.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
        addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth") &&
        sign(server.get(), ca.get(), caKey.get()) && writeCertificate(caFile(), ca.get()) &&
        writeCertificate(certificateFile(), server.get()) && writeKey(keyFile(), serverKey.get());
}

} // namespace testsupport
