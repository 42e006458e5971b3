#include "safelaunch/trustedhashes.h"

#include "win32/win32crypt.h"
#include "win32/win32files.h"
#include "win32/win32modules.h"
#include "win32/win32system.h"

#include <cstdio>
#include <vector>

namespace safelaunch {
namespace {
const DWORD kBlockSize = 4096;
const char *const kHashLists[] = {"/verezu6/data/verify_hash.dat", "/verezu6/data/verify_oem_hash.dat",
                                  "/verezu6/cfgs/repsvrsecurity.dat"};

HANDLE openShared(const std::wstring &path)
{
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void addLine(const char *begin, const char *end, std::set<std::string> &digests)
{
    if (end > begin && end[-1] == '\r')
        --end;
    const std::string line(begin, end);
    const size_t separator = line.find(';');
    if (line.empty() || separator == 0)
        return;
    digests.insert(separator == std::string::npos ? line : line.substr(separator + 1));
}

std::wstring wideFromUtf8(const char *text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::vector<wchar_t> wide(size_t(length) + 1, L'\0');
    if (MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length) <= 0)
        return std::wstring();
    return wide.data();
}
} // namespace

std::set<std::string> &trustedHashSet()
{
    static std::set<std::string> set;
    return set;
}

void readHashList(const char *data, size_t size, std::set<std::string> &digests)
{
    if (!data)
        return;
    const char *end = data + size;
    const char *line = data;
    for (const char *p = data; p < end; ++p) {
        if (*p == '\n') {
            addLine(line, p, digests);
            line = p + 1;
        }
    }
    if (line < end)
        addLine(line, end, digests);
}

void loadHashListFile(const std::wstring &installRoot, const char *relativePath)
{
    if (!relativePath)
        return;
    const std::wstring path = installRoot + wideFromUtf8(relativePath);
    HANDLE file = openShared(path);
    if (file == INVALID_HANDLE_VALUE)
        return;
    std::string bytes;
    char block[kBlockSize];
    DWORD read = 0;
    while (ReadFile(file, block, kBlockSize, &read, nullptr) && read > 0)
        bytes.append(block, read);
    CloseHandle(file);
    readHashList(bytes.data(), bytes.size(), trustedHashSet());
}

std::string fileSha256Hex(const std::wstring &path)
{
    HANDLE file = openShared(path);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    std::string hex;
    if (CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) {
        if (CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash)) {
            BYTE block[kBlockSize];
            DWORD read = 0;
            bool ok = true;
            for (;;) {
                if (!ReadFile(file, block, kBlockSize, &read, nullptr)) {
                    ok = false;
                    break;
                }
                if (read == 0)
                    break;
                if (!CryptHashData(hash, block, read, 0)) {
                    ok = false;
                    break;
                }
            }
            DWORD size = 0;
            DWORD sizeLength = sizeof size;
            if (ok && CryptGetHashParam(hash, HP_HASHSIZE, reinterpret_cast<BYTE *>(&size), &sizeLength, 0)
                && size > 0) {
                std::vector<BYTE> value(size);
                DWORD valueLength = size;
                if (CryptGetHashParam(hash, HP_HASHVAL, value.data(), &valueLength, 0)) {
                    char digits[3];
                    for (DWORD i = 0; i < valueLength; ++i) {
                        std::snprintf(digits, sizeof digits, "%02x", unsigned(value[i]));
                        hex += digits;
                    }
                }
            }
            CryptDestroyHash(hash);
        }
        CryptReleaseContext(provider, 0);
    }
    CloseHandle(file);
    return hex;
}

bool isHashInTrustedLists(const std::wstring &preparedPath, const std::wstring &installRoot)
{
    if (installRoot.empty())
        return false;
    std::set<std::string> &digests = trustedHashSet();
    if (digests.empty()) {
        for (const char *list : kHashLists)
            loadHashListFile(installRoot, list);
    }
    const std::string digest = fileSha256Hex(preparedPath);
    if (digest.empty())
        return false;
    if (digests.count(digest))
        return true;
    logHashVerifyError(preparedPath + L" Hash is invalid");
    return false;
}

void logHashVerifyError(const std::wstring &message)
{
    typedef int (*LogMessageFn)(const wchar_t *, const wchar_t *, const wchar_t *);
    static const LogMessageFn logMessage = [] {
        HMODULE mralite = GetModuleHandleW(L"mralite.dll");
        return mralite ? reinterpret_cast<LogMessageFn>(GetProcAddress(mralite, "_mra_log_msg")) : nullptr;
    }();
    if (logMessage)
        logMessage(L"Error", L"HashVerify", message.c_str());
}
} // namespace safelaunch
