#include "safelaunch/signaturecheck.h"
#include "safelaunch/installpaths.h"
#include "safelaunch/registryaccess.h"

#include "win32/win32crypt.h"
#include "win32/win32modules.h"
#include "win32/win32system.h"

#include <vector>

namespace safelaunch {
namespace {
const wchar_t kSignerKey[] = L"SOFTWARE\\Bremolta\\Office\\6.0\\Common";

bool isWindows8OrLater()
{
    OSVERSIONINFOEXW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    version.dwMajorVersion = 6;
    version.dwMinorVersion = 2;
    version.wServicePackMajor = 0;
    DWORDLONG mask = 0;
    mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&version, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask) != FALSE;
}

WinVerifyTrustFn verifier()
{
    static const WinVerifyTrustFn verify = []() -> WinVerifyTrustFn {
        const std::wstring system = systemDirectory();
        if (system.empty())
            return nullptr;
        HMODULE trust = LoadLibraryW((system + L"\\wintrust.dll").c_str());
        return trust ? reinterpret_cast<WinVerifyTrustFn>(GetProcAddress(trust, "WinVerifyTrust")) : nullptr;
    }();
    return verify;
}

const std::vector<std::wstring> &makerNames()
{
    static const std::vector<std::wstring> names = [] {
        std::vector<std::wstring> found;
        for (const wchar_t *value : {L"TrustedSigner1", L"TrustedSigner2"}) {
            wchar_t buffer[260];
            if (readRegistryString(HKEY_LOCAL_MACHINE, kSignerKey, value, buffer, 260) == S_OK && buffer[0])
                found.push_back(buffer);
        }
        return found;
    }();
    return names;
}
} // namespace

bool winVerifyTrustFile(const std::wstring &path)
{
    if (path.empty() || !isWindows8OrLater())
        return false;
    const WinVerifyTrustFn verify = verifier();
    if (!verify)
        return false;
    WINTRUST_FILE_INFO file = {};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = path.c_str();
    WINTRUST_DATA data = {};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    try {
        const LONG status = verify(nullptr, &action, &data);
        data.dwStateAction = WTD_STATEACTION_CLOSE;
        verify(nullptr, &action, &data);
        return status == 0;
    } catch (...) {
        return false;
    }
}

int embeddedSignerName(const std::wstring &path, std::wstring &name)
{
    name.clear();
    DWORD encoding = 0, contentType = 0, formatType = 0;
    HCERTSTORE store = nullptr;
    HCRYPTMSG message = nullptr;
    if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                          CERT_QUERY_FORMAT_FLAG_ALL, 0, &encoding, &contentType, &formatType, &store, &message,
                          nullptr))
        return 0;
    int found = 0;
    DWORD length = 0;
    if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &length) && length >= sizeof(CMSG_SIGNER_INFO)) {
        std::vector<BYTE> buffer(length);
        if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, buffer.data(), &length)) {
            const auto *signer = reinterpret_cast<const CMSG_SIGNER_INFO *>(buffer.data());
            CERT_INFO wanted = {};
            wanted.Issuer = signer->Issuer;
            wanted.SerialNumber = signer->SerialNumber;
            if (PCCERT_CONTEXT certificate = CertFindCertificateInStore(
                    store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0, CERT_FIND_SUBJECT_CERT, &wanted, nullptr)) {
                const DWORD size = CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
                if (size > 0) {
                    std::vector<wchar_t> text(size, L'\0');
                    CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, text.data(), size);
                    name = text.data();
                }
                CertFreeCertificateContext(certificate);
                found = 1;
            }
        }
    }
    CertCloseStore(store, 0);
    CryptMsgClose(message);
    return found;
}

bool isMakerSigner(const std::wstring &path)
{
    std::wstring name;
    if (!embeddedSignerName(path, name))
        return false;
    for (const std::wstring &maker : makerNames()) {
        if (name == maker)
            return true;
    }
    return false;
}
} // namespace safelaunch
