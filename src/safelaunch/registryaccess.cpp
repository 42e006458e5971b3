#include "safelaunch/registryaccess.h"
#include "safelaunch/userhive.h"

#include <cwchar>
#include <cwctype>
#include <map>
#include <mutex>

namespace safelaunch {
namespace {
const DWORD kValueCapacity = 260;

struct ProductRegKeyOrder
{
    bool operator()(const ProductRegKey &a, const ProductRegKey &b) const { return productRegKeyLess(a, b); }
};

struct SwitchCache
{
    std::mutex mutex;
    std::map<ProductRegKey, std::map<std::wstring, bool>, ProductRegKeyOrder> values;
};

SwitchCache &switchCache()
{
    static SwitchCache cache;
    return cache;
}

bool equalsIgnoringCase(const std::wstring &text, const wchar_t *word)
{
    size_t i = 0;
    for (; i < text.size() && word[i]; ++i) {
        if (towlower(text[i]) != towlower(word[i]))
            return false;
    }
    return i == text.size() && !word[i];
}

std::wstring readText(HKEY root, const wchar_t *subKey, const wchar_t *valueName)
{
    if (!root)
        return std::wstring();
    wchar_t buffer[kValueCapacity];
    if (readRegistryString(root, subKey, valueName, buffer, kValueCapacity) != S_OK)
        return std::wstring();
    return buffer;
}
} // namespace

std::wstring productRegKeyPath(const ProductRegKey &key)
{
    std::wstring path = L"SOFTWARE\\" + key.company + L"\\" + key.product;
    for (const std::wstring &subkey : key.subkeys)
        path += L"\\" + subkey;
    return path;
}

std::wstring productRegKeyText(const ProductRegKey &key)
{
    return L"/" + std::to_wstring(key.root ? 1 : 0) + L"/" + productRegKeyPath(key);
}

bool productRegKeyLess(const ProductRegKey &a, const ProductRegKey &b)
{
    return productRegKeyText(a) < productRegKeyText(b);
}

ProductRegKey defaultProductRegKey()
{
    return ProductRegKey{false, L"Bremolta", L"zepcloud", {L"usercenter", L"funcRegSw"}};
}

HRESULT readRegistryString(HKEY root, const wchar_t *subKey, const wchar_t *valueName, wchar_t *buffer,
                           DWORD capacity)
{
    if (!buffer || capacity == 0)
        return E_FAIL;
    buffer[0] = L'\0';
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS
        && RegOpenKeyExW(root, subKey, 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS
        && RegOpenKeyExW(root, subKey, 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
        return E_FAIL;
    DWORD type = REG_NONE;
    DWORD size = capacity * DWORD(sizeof(wchar_t));
    const LSTATUS status = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        buffer[0] = L'\0';
        return E_FAIL;
    }
    const DWORD chars = size / DWORD(sizeof(wchar_t));
    if (chars > 0 && buffer[chars - 1] == L'\0')
        return S_OK;
    if (chars >= capacity) {  // fills the buffer without its null: too long
        buffer[0] = L'\0';
        return E_FAIL;
    }
    buffer[chars] = L'\0';
    return S_OK;
}

std::wstring readUserOrMachineString(const wchar_t *subKey, const wchar_t *valueName, bool interactiveUser)
{
    const std::wstring user = readText(interactiveUser ? currentUserHive() : HKEY_CURRENT_USER, subKey, valueName);
    return user.empty() ? readText(HKEY_LOCAL_MACHINE, subKey, valueName) : user;
}

std::wstring readMachineOrUserString(const wchar_t *subKey, const wchar_t *valueName, bool interactiveUser)
{
    const std::wstring machine = readText(HKEY_LOCAL_MACHINE, subKey, valueName);
    if (!machine.empty())
        return machine;
    return readText(interactiveUser ? currentUserHive() : HKEY_CURRENT_USER, subKey, valueName);
}

bool writeRegistryString(HKEY root, const wchar_t *subKey, const wchar_t *valueName, const wchar_t *text)
{
    if (!root || !text)
        return false;
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    const DWORD bytes = DWORD((std::wcslen(text) + 1) * sizeof(wchar_t));
    const bool ok = RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE *>(text), bytes)
                    == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool readRegistrySwitch(const wchar_t *valueName, bool defaultValue, const ProductRegKey &key)
{
    SwitchCache &cache = switchCache();
    const std::wstring name = valueName ? valueName : L"";
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        auto place = cache.values.find(key);
        if (place != cache.values.end()) {
            auto value = place->second.find(name);
            if (value != place->second.end())
                return value->second;
        }
    }
    ProductRegKey source = key;
    if (key.company.empty() || key.product.empty()) {
        const ProductRegKey fallback = defaultProductRegKey();
        source.company = fallback.company;
        source.product = fallback.product;
        source.subkeys = fallback.subkeys;
    }
    const std::wstring text = readText(key.root ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
                                       productRegKeyPath(source).c_str(), name.c_str());
    bool result = defaultValue;
    if (!text.empty())
        result = equalsIgnoringCase(text, L"true") || text == L"1";
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.values[key][name] = result;
    return result;
}
} // namespace safelaunch
