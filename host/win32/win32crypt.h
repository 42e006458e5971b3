#pragma once
// Cryptography and trust calls of the Windows API stand-in. A file's signature
// is a detached CMS signature (DER) in "<file>.p7s"; WinVerifyTrust (of
// "wintrust.dll") accepts it only when it signs the file's bytes, its signer
// chains to one of the stand-in's trusted roots and every certificate is
// within its validity. The message and certificate calls read that signature.
#include "win32/win32types.h"

// Hashes (the SHA-256 of OpenSSL).
#define PROV_RSA_AES 24u
#define CRYPT_VERIFYCONTEXT 0xF0000000u
#define CALG_SHA_256 0x0000800cu
#define HP_HASHVAL 0x0002u
#define HP_HASHSIZE 0x0004u
typedef unsigned int ALG_ID;
BOOL CryptAcquireContextW(HCRYPTPROV *provider, LPCWSTR container, LPCWSTR providerName, DWORD type,
                          DWORD flags);
BOOL CryptCreateHash(HCRYPTPROV provider, ALG_ID algorithm, HCRYPTPROV key, DWORD flags, HCRYPTHASH *hash);
BOOL CryptHashData(HCRYPTHASH hash, const BYTE *data, DWORD length, DWORD flags);
BOOL CryptGetHashParam(HCRYPTHASH hash, DWORD param, BYTE *data, DWORD *length, DWORD flags);
BOOL CryptDestroyHash(HCRYPTHASH hash);
BOOL CryptReleaseContext(HCRYPTPROV provider, DWORD flags);

// Signed messages and certificates.
struct CRYPTOAPI_BLOB
{
    DWORD cbData;
    BYTE *pbData;
};
typedef CRYPTOAPI_BLOB CERT_NAME_BLOB;
typedef CRYPTOAPI_BLOB CRYPT_INTEGER_BLOB;

// The fields of a signer that identify its certificate.
struct CMSG_SIGNER_INFO
{
    DWORD dwVersion;
    CERT_NAME_BLOB Issuer;
    CRYPT_INTEGER_BLOB SerialNumber;
};
// The fields of a certificate that the subject search compares.
struct CERT_INFO
{
    DWORD dwVersion;
    CRYPT_INTEGER_BLOB SerialNumber;
    CERT_NAME_BLOB Issuer;
};
struct CERT_CONTEXT
{
    DWORD dwCertEncodingType;
    BYTE *pbCertEncoded;
    DWORD cbCertEncoded;
    CERT_INFO *pCertInfo;
    HCERTSTORE hCertStore;
};
typedef const CERT_CONTEXT *PCCERT_CONTEXT;

#define CERT_QUERY_OBJECT_FILE 0x1u
#define CERT_QUERY_CONTENT_PKCS7_SIGNED_EMBED 10u
#define CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED (1u << CERT_QUERY_CONTENT_PKCS7_SIGNED_EMBED)
#define CERT_QUERY_FORMAT_BINARY 1u
#define CERT_QUERY_FORMAT_FLAG_BINARY (1u << CERT_QUERY_FORMAT_BINARY)
#define CERT_QUERY_FORMAT_FLAG_ALL 0xEu
#define X509_ASN_ENCODING 0x1u
#define PKCS_7_ASN_ENCODING 0x10000u
#define CMSG_SIGNER_INFO_PARAM 6u
#define CERT_FIND_SUBJECT_CERT 0x000B0000u
#define CERT_NAME_SIMPLE_DISPLAY_TYPE 4u

BOOL CryptQueryObject(DWORD objectType, const void *object, DWORD expectedContentTypes,
                      DWORD expectedFormatTypes, DWORD flags, DWORD *encoding, DWORD *contentType,
                      DWORD *formatType, HCERTSTORE *store, HCRYPTMSG *message, const void **context);
BOOL CryptMsgGetParam(HCRYPTMSG message, DWORD param, DWORD index, void *data, DWORD *length);
BOOL CryptMsgClose(HCRYPTMSG message);
PCCERT_CONTEXT CertFindCertificateInStore(HCERTSTORE store, DWORD encoding, DWORD findFlags,
                                          DWORD findType, const void *findParam, PCCERT_CONTEXT previous);
DWORD CertGetNameStringW(PCCERT_CONTEXT certificate, DWORD type, DWORD flags, void *typePara, LPWSTR name,
                         DWORD size);
BOOL CertFreeCertificateContext(PCCERT_CONTEXT certificate);
BOOL CertCloseStore(HCERTSTORE store, DWORD flags);

// "wintrust.dll"
#define WTD_UI_NONE 2u
#define WTD_REVOKE_NONE 0u
#define WTD_CHOICE_FILE 1u
#define WTD_STATEACTION_VERIFY 1u
#define WTD_STATEACTION_CLOSE 2u
#define WTD_CACHE_ONLY_URL_RETRIEVAL 0x00001000u
#define TRUST_E_NOSIGNATURE static_cast<LONG>(0x800B0100)
#define TRUST_E_SUBJECT_NOT_TRUSTED static_cast<LONG>(0x800B0004)
#define TRUST_E_BAD_DIGEST static_cast<LONG>(0x80096010)
#define CERT_E_UNTRUSTEDROOT static_cast<LONG>(0x800B0109)
#define CERT_E_EXPIRED static_cast<LONG>(0x800B0101)

struct WINTRUST_FILE_INFO
{
    DWORD cbStruct;
    LPCWSTR pcwszFilePath;
    HANDLE hFile;
    GUID *pgKnownSubject;
};
struct WINTRUST_DATA
{
    DWORD cbStruct;
    LPVOID pPolicyCallbackData;
    LPVOID pSIPClientData;
    DWORD dwUIChoice;
    DWORD fdwRevocationChecks;
    DWORD dwUnionChoice;
    union {
        WINTRUST_FILE_INFO *pFile;
        void *pOther;
    };
    DWORD dwStateAction;
    HANDLE hWVTStateData;
    WCHAR *pwszURLReference;
    DWORD dwProvFlags;
    DWORD dwUIContext;
};
static_assert(sizeof(WINTRUST_FILE_INFO) == 32, "file information has its 64-bit size");
static_assert(sizeof(WINTRUST_DATA) == 80, "trust data without signature settings has its 64-bit size");

// {00AAC56B-CD44-11d0-8CC2-00C04FC295EE}
#define WINTRUST_ACTION_GENERIC_VERIFY_V2 \
    { 0x00aac56b, 0xcd44, 0x11d0, { 0x8c, 0xc2, 0x00, 0xc0, 0x4f, 0xc2, 0x95, 0xee } }
typedef LONG (*WinVerifyTrustFn)(HWND window, GUID *action, LPVOID data);
