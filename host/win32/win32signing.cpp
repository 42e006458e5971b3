// Signing identities of the control API: keys and certificates made at run
// time, trusted roots kept under the settings folder, detached signatures.
#include "win32/win32control.h"
#include "win32/win32state_p.h"

#include "vrx/ksettingsroot.h"

#include <QDir>
#include <QFile>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>

namespace win32control {
struct SigningIdentityData
{
    EVP_PKEY *key = nullptr;
    X509 *certificate = nullptr;
    ~SigningIdentityData()
    {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};
} // namespace win32control

namespace {
using win32control::SigningIdentity;
using win32control::SigningIdentityData;

EVP_PKEY *newKey()
{
    EVP_PKEY *key = nullptr;
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_id(EVP_PKEY_EC, nullptr);
    if (context && EVP_PKEY_keygen_init(context) == 1
        && EVP_PKEY_CTX_set_ec_paramgen_curve_nid(context, NID_X9_62_prime256v1) == 1)
        EVP_PKEY_keygen(context, &key);
    EVP_PKEY_CTX_free(context);
    return key;
}

void addExtension(X509 *certificate, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    if (X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value)) {
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
}

SigningIdentity makeIdentity(const QString &commonName, const SigningIdentityData *issuer, qint64 from, qint64 to)
{
    static std::atomic<long> serial{1000};
    auto data = std::make_shared<SigningIdentityData>();
    data->key = newKey();
    data->certificate = X509_new();
    if (!data->key || !data->certificate)
        return {};
    X509 *cert = data->certificate;
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), ++serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), long(from));
    X509_gmtime_adj(X509_getm_notAfter(cert), long(to));
    X509_set_pubkey(cert, data->key);
    X509_NAME *name = X509_get_subject_name(cert);
    const QByteArray cn = commonName.toUtf8();
    if (!cn.isEmpty())
        X509_NAME_add_entry_by_NID(name, NID_commonName, MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char *>(cn.constData()), -1, -1, 0);
    X509_NAME_add_entry_by_NID(name, NID_organizationName, MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char *>("Stand-in"), -1, -1, 0);
    X509 *issuerCert = issuer ? issuer->certificate : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(issuerCert));
    if (issuer) {
        addExtension(cert, issuerCert, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert, issuerCert, NID_key_usage, "critical,digitalSignature");
        addExtension(cert, issuerCert, NID_ext_key_usage, "codeSigning");
    } else {
        addExtension(cert, issuerCert, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert, issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    addExtension(cert, issuerCert, NID_subject_key_identifier, "hash");
    if (X509_sign(cert, issuer ? issuer->key : data->key, EVP_sha256()) <= 0)
        return {};
    SigningIdentity identity;
    identity.d = data;
    return identity;
}
} // namespace

namespace win32control {
bool trustRootCertificate(const QByteArray &pem)
{
    if (!pem.contains("-----BEGIN CERTIFICATE-----"))
        return false;
    const QString folder = vrx::settingsRoot() + QStringLiteral("/win32/trust");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/roots.pem"));
    return file.open(QIODevice::Append) && file.write(pem.endsWith('\n') ? pem : pem + '\n') > 0;
}

SigningIdentity makeRootAuthority(const QString &commonName, bool trusted)
{
    SigningIdentity root = makeIdentity(commonName, nullptr, -86400, 3650 * 86400);
    if (root.isNull() || !trusted)
        return root;
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, root.d->certificate);
    char *pem = nullptr;
    const long n = BIO_get_mem_data(bio, &pem);
    trustRootCertificate(QByteArray(pem, int(n)));
    BIO_free(bio);
    return root;
}

SigningIdentity makeCodeSigner(const SigningIdentity &issuer, const QString &commonName, qint64 validFromSecs,
                               qint64 validToSecs)
{
    if (issuer.isNull())
        return {};
    return makeIdentity(commonName, issuer.d.get(), validFromSecs, validToSecs);
}

bool signFile(const QString &windowsPath, const SigningIdentity &signer)
{
    const QString linux = win32standin::resolvePath(windowsPath);
    QFile file(linux);
    if (signer.isNull() || linux.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    BIO *in = BIO_new_mem_buf(content.constData(), content.size());
    CMS_ContentInfo *cms = CMS_sign(signer.d->certificate, signer.d->key, nullptr, in, CMS_DETACHED | CMS_BINARY);
    BIO_free(in);
    if (!cms)
        return false;
    unsigned char *der = nullptr;
    const int n = i2d_CMS_ContentInfo(cms, &der);
    CMS_ContentInfo_free(cms);
    QFile out(linux + QStringLiteral(".p7s"));
    const bool ok = n > 0 && out.open(QIODevice::WriteOnly) && out.write(reinterpret_cast<const char *>(der), n) == n;
    OPENSSL_free(der);
    ERR_clear_error();
    return ok;
}
} // namespace win32control
