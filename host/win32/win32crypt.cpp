#include "win32/win32crypt.h"
#include "win32/win32state_p.h"
#include "win32/win32system.h"

#include "vrx/ksettingsroot.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstring>

using namespace win32standin;

namespace {
bool failing(const char *call)
{
    return win32control::recorder().shouldFail(QString::fromLatin1(call));
}

struct ProviderObject : Object
{
};

struct HashObject : Object
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    QByteArray digest;
    bool finished = false;
    ~HashObject() override { EVP_MD_CTX_free(context); }
};

struct MessageObject : Object
{
    CMS_ContentInfo *cms = nullptr;
    ~MessageObject() override { CMS_ContentInfo_free(cms); }
};

struct StoreObject : Object
{
    STACK_OF(X509) *certificates = nullptr;
    ~StoreObject() override { sk_X509_pop_free(certificates, X509_free); }
};

// A certificate handed out: the context and what it points to.
struct CertificateContext : CERT_CONTEXT
{
    CERT_INFO info;
    X509 *x509 = nullptr;
    QByteArray encoded, issuer, serial;
};

QByteArray issuerBytes(X509_NAME *name)
{
    unsigned char *out = nullptr;
    const int n = i2d_X509_NAME(name, &out);
    QByteArray bytes = n > 0 ? QByteArray(reinterpret_cast<const char *>(out), n) : QByteArray();
    OPENSSL_free(out);
    return bytes;
}

// Serial numbers are kept least significant byte first, as the API hands them out.
QByteArray serialBytes(const ASN1_INTEGER *serial)
{
    BIGNUM *number = ASN1_INTEGER_to_BN(serial, nullptr);
    if (!number)
        return QByteArray();
    QByteArray bytes(BN_num_bytes(number), '\0');
    BN_bn2bin(number, reinterpret_cast<unsigned char *>(bytes.data()));
    BN_free(number);
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

QByteArray readAll(const QString &linuxPath)
{
    QFile file(linuxPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The signature beside an existing file; null when either is missing.
CMS_ContentInfo *readSignature(const QString &windowsPath, QString *linuxFile)
{
    const QString linux = resolvePath(windowsPath);
    if (linuxFile)
        *linuxFile = linux;
    if (linux.isEmpty() || !QFile::exists(linux + QStringLiteral(".p7s")))
        return nullptr;
    const QByteArray der = readAll(linux + QStringLiteral(".p7s"));
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
    return d2i_CMS_ContentInfo(nullptr, &p, der.size());
}

X509_STORE *trustedRoots()
{
    X509_STORE *store = X509_STORE_new();
    const QByteArray pem = readAll(vrx::settingsRoot() + QStringLiteral("/win32/trust/roots.pem"));
    BIO *bio = BIO_new_mem_buf(pem.constData(), pem.size());
    while (X509 *root = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        X509_STORE_add_cert(store, root);
        X509_free(root);
    }
    BIO_free(bio);
    return store;
}
} // namespace

BOOL CryptAcquireContextW(HCRYPTPROV *provider, LPCWSTR, LPCWSTR, DWORD type, DWORD)
{
    if (!provider || type != PROV_RSA_AES || failing("CryptAcquireContextW")) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *provider = reinterpret_cast<HCRYPTPROV>(addHandle(std::make_shared<ProviderObject>()));
    return TRUE;
}

BOOL CryptCreateHash(HCRYPTPROV provider, ALG_ID algorithm, HCRYPTPROV, DWORD, HCRYPTHASH *hash)
{
    if (!hash || !handleAs<ProviderObject>(provider) || algorithm != CALG_SHA_256 || failing("CryptCreateHash")) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto object = std::make_shared<HashObject>();
    if (!object->context || EVP_DigestInit_ex(object->context, EVP_sha256(), nullptr) != 1)
        return FALSE;
    *hash = reinterpret_cast<HCRYPTHASH>(addHandle(object));
    return TRUE;
}

BOOL CryptHashData(HCRYPTHASH hash, const BYTE *data, DWORD length, DWORD)
{
    auto object = handleAs<HashObject>(hash);
    if (!object || object->finished || failing("CryptHashData")
        || EVP_DigestUpdate(object->context, data, length) != 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL CryptGetHashParam(HCRYPTHASH hash, DWORD param, BYTE *data, DWORD *length, DWORD)
{
    auto object = handleAs<HashObject>(hash);
    if (!object || !length || failing("CryptGetHashParam")) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    QByteArray value;
    if (param == HP_HASHSIZE) {
        const DWORD size = 32;
        value = QByteArray(reinterpret_cast<const char *>(&size), sizeof size);
    } else if (param == HP_HASHVAL) {
        if (!object->finished) {
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int n = 0;
            if (EVP_DigestFinal_ex(object->context, digest, &n) != 1)
                return FALSE;
            object->digest = QByteArray(reinterpret_cast<const char *>(digest), int(n));
            object->finished = true;
        }
        value = object->digest;
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!data) {
        *length = DWORD(value.size());
        return TRUE;
    }
    if (*length < DWORD(value.size())) {
        *length = DWORD(value.size());
        SetLastError(ERROR_MORE_DATA);
        return FALSE;
    }
    std::memcpy(data, value.constData(), size_t(value.size()));
    *length = DWORD(value.size());
    return TRUE;
}

BOOL CryptDestroyHash(HCRYPTHASH hash)
{
    return removeHandle(reinterpret_cast<HANDLE>(hash)) ? TRUE : FALSE;
}

BOOL CryptReleaseContext(HCRYPTPROV provider, DWORD)
{
    return removeHandle(reinterpret_cast<HANDLE>(provider)) ? TRUE : FALSE;
}

BOOL CryptQueryObject(DWORD objectType, const void *object, DWORD expectedContentTypes, DWORD, DWORD,
                      DWORD *encoding, DWORD *contentType, DWORD *formatType, HCERTSTORE *store,
                      HCRYPTMSG *message, const void **context)
{
    if (context)
        *context = nullptr;
    if (objectType != CERT_QUERY_OBJECT_FILE || !object
        || !(expectedContentTypes & CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CMS_ContentInfo *cms = readSignature(fromWide(static_cast<LPCWSTR>(object)), nullptr);
    if (!cms) {
        SetLastError(0x80092009);  // CRYPT_E_NO_MATCH
        return FALSE;
    }
    if (encoding)
        *encoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
    if (contentType)
        *contentType = CERT_QUERY_CONTENT_PKCS7_SIGNED_EMBED;
    if (formatType)
        *formatType = CERT_QUERY_FORMAT_BINARY;
    if (store) {
        auto certificates = std::make_shared<StoreObject>();
        certificates->certificates = CMS_get1_certs(cms);
        *store = addHandle(certificates);
    }
    auto msg = std::make_shared<MessageObject>();
    msg->cms = cms;
    if (message)
        *message = addHandle(msg);
    return TRUE;
}

BOOL CryptMsgGetParam(HCRYPTMSG message, DWORD param, DWORD index, void *data, DWORD *length)
{
    auto object = handleAs<MessageObject>(message);
    if (!object || param != CMSG_SIGNER_INFO_PARAM || !length) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    STACK_OF(CMS_SignerInfo) *signers = CMS_get0_SignerInfos(object->cms);
    if (!signers || int(index) >= sk_CMS_SignerInfo_num(signers)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ASN1_OCTET_STRING *keyId = nullptr;
    X509_NAME *issuer = nullptr;
    ASN1_INTEGER *serial = nullptr;
    CMS_SignerInfo_get0_signer_id(sk_CMS_SignerInfo_value(signers, int(index)), &keyId, &issuer, &serial);
    const QByteArray issuerDer = issuer ? issuerBytes(issuer) : QByteArray();
    const QByteArray serialLe = serial ? serialBytes(serial) : QByteArray();
    const DWORD needed = DWORD(sizeof(CMSG_SIGNER_INFO) + issuerDer.size() + serialLe.size());
    if (!data) {
        *length = needed;
        return TRUE;
    }
    if (*length < needed) {
        *length = needed;
        SetLastError(ERROR_MORE_DATA);
        return FALSE;
    }
    auto *info = static_cast<CMSG_SIGNER_INFO *>(data);
    BYTE *tail = static_cast<BYTE *>(data) + sizeof(CMSG_SIGNER_INFO);
    info->dwVersion = 1;
    info->Issuer = {DWORD(issuerDer.size()), tail};
    std::memcpy(tail, issuerDer.constData(), size_t(issuerDer.size()));
    info->SerialNumber = {DWORD(serialLe.size()), tail + issuerDer.size()};
    std::memcpy(tail + issuerDer.size(), serialLe.constData(), size_t(serialLe.size()));
    *length = needed;
    return TRUE;
}

BOOL CryptMsgClose(HCRYPTMSG message)
{
    return !message || removeHandle(message) ? TRUE : FALSE;
}

PCCERT_CONTEXT CertFindCertificateInStore(HCERTSTORE store, DWORD, DWORD, DWORD findType, const void *findParam,
                                          PCCERT_CONTEXT previous)
{
    auto object = handleAs<StoreObject>(store);
    const auto *wanted = static_cast<const CERT_INFO *>(findParam);
    if (!object || findType != CERT_FIND_SUBJECT_CERT || !wanted || previous) {
        SetLastError(0x80092004);  // CRYPT_E_NOT_FOUND
        return nullptr;
    }
    const QByteArray issuer(reinterpret_cast<const char *>(wanted->Issuer.pbData), int(wanted->Issuer.cbData));
    const QByteArray serial(reinterpret_cast<const char *>(wanted->SerialNumber.pbData),
                            int(wanted->SerialNumber.cbData));
    for (int i = 0; i < sk_X509_num(object->certificates); ++i) {
        X509 *certificate = sk_X509_value(object->certificates, i);
        if (issuerBytes(X509_get_issuer_name(certificate)) != issuer
            || serialBytes(X509_get0_serialNumber(certificate)) != serial)
            continue;
        auto *found = new CertificateContext;
        X509_up_ref(certificate);
        found->x509 = certificate;
        unsigned char *der = nullptr;
        const int n = i2d_X509(certificate, &der);
        found->encoded = n > 0 ? QByteArray(reinterpret_cast<const char *>(der), n) : QByteArray();
        OPENSSL_free(der);
        found->issuer = issuer;
        found->serial = serial;
        found->info = {3, {DWORD(found->serial.size()), reinterpret_cast<BYTE *>(found->serial.data())},
                       {DWORD(found->issuer.size()), reinterpret_cast<BYTE *>(found->issuer.data())}};
        found->dwCertEncodingType = X509_ASN_ENCODING;
        found->pbCertEncoded = reinterpret_cast<BYTE *>(found->encoded.data());
        found->cbCertEncoded = DWORD(found->encoded.size());
        found->pCertInfo = &found->info;
        found->hCertStore = store;
        return found;
    }
    SetLastError(0x80092004);
    return nullptr;
}

DWORD CertGetNameStringW(PCCERT_CONTEXT certificate, DWORD type, DWORD, void *, LPWSTR name, DWORD size)
{
    QString text;
    if (certificate && type == CERT_NAME_SIMPLE_DISPLAY_TYPE) {
        X509 *x509 = static_cast<const CertificateContext *>(certificate)->x509;
        X509_NAME *subject = X509_get_subject_name(x509);
        const int at = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
        if (at >= 0) {
            unsigned char *utf8 = nullptr;
            const int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, at)));
            if (n >= 0)
                text = QString::fromUtf8(reinterpret_cast<const char *>(utf8), n);
            OPENSSL_free(utf8);
        }
    }
    const std::wstring wide = text.toStdWString();
    if (!name || size == 0)
        return DWORD(wide.size()) + 1;
    const size_t n = std::min(wide.size(), size_t(size) - 1);
    wide.copy(name, n);
    name[n] = L'\0';
    return DWORD(n) + 1;
}

BOOL CertFreeCertificateContext(PCCERT_CONTEXT certificate)
{
    if (certificate) {
        auto *found = static_cast<CertificateContext *>(const_cast<CERT_CONTEXT *>(certificate));
        X509_free(found->x509);
        delete found;
    }
    return TRUE;
}

BOOL CertCloseStore(HCERTSTORE store, DWORD)
{
    return !store || removeHandle(store) ? TRUE : FALSE;
}

namespace win32standin {
LONG winVerifyTrust(HWND, GUID *action, LPVOID data)
{
    static const GUID genericVerify = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    auto *trust = static_cast<WINTRUST_DATA *>(data);
    if (!action || std::memcmp(action, &genericVerify, sizeof genericVerify) != 0 || !trust
        || trust->cbStruct < 80 || trust->dwUnionChoice != WTD_CHOICE_FILE || !trust->pFile
        || !trust->pFile->pcwszFilePath)
        return static_cast<LONG>(0x800B0003);  // TRUST_E_SUBJECT_FORM_UNKNOWN
    const QString path = fromWide(trust->pFile->pcwszFilePath);
    win32control::recorder().record(QStringLiteral("WinVerifyTrust"), {path, int(trust->dwStateAction)});
    if (trust->dwStateAction == WTD_STATEACTION_CLOSE)
        return 0;
    QString linux;
    CMS_ContentInfo *cms = readSignature(path, &linux);
    if (!cms)
        return TRUST_E_NOSIGNATURE;
    const QByteArray content = readAll(linux);
    BIO *bio = BIO_new_mem_buf(content.constData(), content.size());
    X509_STORE *roots = trustedRoots();
    X509_STORE_set_purpose(roots, X509_PURPOSE_ANY);
    int ok = CMS_verify(cms, nullptr, roots, bio, nullptr, CMS_BINARY);
    // The signer must be meant for signing code.
    if (ok == 1) {
        STACK_OF(X509) *signers = CMS_get0_signers(cms);
        for (int i = 0; i < sk_X509_num(signers); ++i) {
            if (!(X509_get_extension_flags(sk_X509_value(signers, i)) & EXFLAG_XKUSAGE)
                || !(X509_get_extended_key_usage(sk_X509_value(signers, i)) & XKU_CODE_SIGN))
                ok = 0;
        }
        sk_X509_free(signers);
    }
    X509_STORE_free(roots);
    BIO_free(bio);
    CMS_ContentInfo_free(cms);
    ERR_clear_error();
    return ok == 1 ? 0 : TRUST_E_SUBJECT_NOT_TRUSTED;
}
} // namespace win32standin
