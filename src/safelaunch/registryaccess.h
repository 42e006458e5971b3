#pragma once
// Registry reads and writes of the safe-launch library: strings read in the
// 64-bit and 32-bit views, reads that prefer one hive and fall back to the
// other, and boolean switches cached per process by product key.
#include "win32/win32registry.h"

#include <string>
#include <vector>

namespace safelaunch {
// The registry place of a product's switches: SOFTWARE\<company>\<product>\<subkeys...>.
struct ProductRegKey
{
    bool root = false;  // false: HKEY_CURRENT_USER; true: HKEY_LOCAL_MACHINE
    std::wstring company;
    std::wstring product;
    std::vector<std::wstring> subkeys;
};

std::wstring productRegKeyPath(const ProductRegKey &key);
// "/<root>/<key path>", the order of the switch cache.
std::wstring productRegKeyText(const ProductRegKey &key);
bool productRegKeyLess(const ProductRegKey &a, const ProductRegKey &b);
// HKEY_CURRENT_USER, "Bremolta", "zepcloud", {"usercenter", "funcRegSw"}.
ProductRegKey defaultProductRegKey();

// Reads a REG_SZ or REG_EXPAND_SZ value (unexpanded) into buffer; 0 on
// success, E_FAIL when the key or value is missing, of another type or too long.
HRESULT readRegistryString(HKEY root, const wchar_t *subKey, const wchar_t *valueName, wchar_t *buffer,
                           DWORD capacity);
// The value from the current user's hive (the interactive user's when
// interactiveUser), else from the machine; empty when neither has a text.
std::wstring readUserOrMachineString(const wchar_t *subKey, const wchar_t *valueName, bool interactiveUser);
// The same with the machine's value first: the source of the places that trust depends on.
std::wstring readMachineOrUserString(const wchar_t *subKey, const wchar_t *valueName, bool interactiveUser);
bool writeRegistryString(HKEY root, const wchar_t *subKey, const wchar_t *valueName, const wchar_t *text);
// "true" (any case) and "1" are true, other texts false; a missing, empty or
// unreadable value (a DWORD too) is the default. Kept per process.
bool readRegistrySwitch(const wchar_t *valueName, bool defaultValue, const ProductRegKey &key);
} // namespace safelaunch
