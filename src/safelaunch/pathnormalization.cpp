#include "safelaunch/pathnormalization.h"

#include "win32/win32files.h"
#include "win32/win32shell.h"
#include "win32/win32system.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace safelaunch {
namespace {
const DWORD kCanonicalCapacity = 260;
const DWORD kLongCapacity = 512;

std::wstring withoutQuotes(std::wstring text)
{
    text.erase(std::remove(text.begin(), text.end(), L'"'), text.end());
    return text;
}
} // namespace

std::wstring expandEnvironment(const std::wstring &path)
{
    const DWORD needed = ExpandEnvironmentStringsW(path.c_str(), nullptr, 0);
    if (needed == 0)
        return std::wstring();
    std::vector<wchar_t> buffer(needed);
    const DWORD written = ExpandEnvironmentStringsW(path.c_str(), buffer.data(), needed);
    if (written == 0 || written > needed)
        return std::wstring();
    return buffer.data();
}

std::wstring canonicalizePath(const std::wstring &path)
{
    // Quotes and forward slashes go before canonicalising too, so that no
    // ".." hides behind them and survives into the compared form.
    const std::wstring source = toBackslashes(withoutQuotes(path));
    if (source.size() >= kCanonicalCapacity)
        return std::wstring();
    wchar_t buffer[kCanonicalCapacity];
    if (!PathCanonicalizeW(buffer, source.c_str()))
        return std::wstring();
    return toBackslashes(withoutQuotes(buffer));
}

std::wstring toBackslashes(const std::wstring &text)
{
    std::wstring out = text;
    std::replace(out.begin(), out.end(), L'/', L'\\');
    return out;
}

std::wstring longPathName(const std::wstring &path)
{
    if (path.empty())
        return std::wstring();
    wchar_t buffer[kLongCapacity];
    const DWORD length = GetLongPathNameW(path.c_str(), buffer, kLongCapacity);
    if (length == 0 || length >= kLongCapacity)
        return std::wstring();
    return std::wstring(buffer, length);
}

std::wstring preparedPath(const wchar_t *path)
{
    if (!path || !*path)
        return std::wstring();
    return longPathName(canonicalizePath(expandEnvironment(path)));
}

bool hasExtension(const std::wstring &path, const wchar_t *extension)
{
    std::vector<wchar_t> copy(path.begin(), path.end());
    copy.push_back(L'\0');
    PathUnquoteSpacesW(copy.data());
    return equalsIgnoringCase(PathFindExtensionW(copy.data()), extension ? extension : L"");
}

bool isReadableFile(const std::wstring &path)
{
    if (path.empty())
        return false;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

bool isAbsolutePath(const std::wstring &path)
{
    return !PathIsRelativeW(path.c_str());
}

std::wstring fileNamePart(const std::wstring &path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool equalsIgnoringCase(const std::wstring &a, const std::wstring &b)
{
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return towlower(x) == towlower(y); });
}
} // namespace safelaunch
