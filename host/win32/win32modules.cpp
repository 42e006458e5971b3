/*
 * Imitates module loading with a fixed table whose entry addresses serve as the module handles.
 * LoadLibraryW or GetModuleHandleW hands out such an address, GetProcAddress turns it back into an
 * entry, and exportOf picks the function that answers for the requested name. Most of those
 * functions take their answers from the MachineState read through withMachine, and several note
 * their calls in the recorder. Load counts and the cached library pointer belong to the table and
 * are changed under moduleMutex.
 */
#include "win32/win32modules.h"
#include "win32/isandboxmanager.h"
#include "win32/win32shell.h"
#include "win32/win32state_p.h"
#include "win32/win32system.h"

#include <QFileInfo>

#include <cstring>
#include <dlfcn.h>

using namespace win32standin;

namespace {
struct Module
{
    const char *name;  // lower case
    int loads = 0;     // LoadLibraryW minus FreeLibrary
    void *library = nullptr;  // a real library that stands behind the module
};

// Handles point into this array, so its entries must not move while the program runs. Names must
// be in lower case, since moduleNamed lowers the requested name before comparing.
Module g_modules[] = {{"wintrust.dll"}, {"version.dll"}, {"shfolder.dll"}, {"dunmoconfigcenter64.dll"},
                      {"uwpimp.dll"}, {"kernel32.dll"}, {"mralite.dll"}, {"pondrel.dll"}};

QMutex &moduleMutex()
{
    static QMutex m;
    return m;
}

// Expects a bare name and adds ".dll" when there is no dot, so "Version" finds "version.dll". A
// full path matches nothing, which is why LoadLibraryW cuts off the folder first.
Module *moduleNamed(QString name)
{
    name = name.toLower();
    if (!name.contains(QLatin1Char('.')))
        name += QStringLiteral(".dll");
    for (Module &module : g_modules) {
        if (name == QLatin1String(module.name))
            return &module;
    }
    return nullptr;
}

// Compares addresses without reading through the handle, so a null or foreign value just gives
// nullptr.
Module *moduleOf(HMODULE handle)
{
    for (Module &module : g_modules) {
        if (reinterpret_cast<HMODULE>(&module) == handle)
            return &module;
    }
    return nullptr;
}

// strcmp gives nonzero for different names, so this is true for modules other than these three.
// LoadLibraryW refuses the three, while GetModuleHandleW has its own test of presence for each.
bool isLoadable(const Module *module)
{
    return std::strcmp(module->name, "kernel32.dll") && std::strcmp(module->name, "mralite.dll")
           && std::strcmp(module->name, "pondrel.dll");
}

// Version resources: a tag and the fixed information.
const char kVersionTag[8] = {'K', 'V', 'E', 'R', 'S', 'I', 'O', 'N'};

// Versions are keyed by the lower-case long path, so a short alias or another casing of a rooted
// path finds the same entry. An unresolved path or a file without an entry gives an empty list,
// and the callers take any size other than four as having no version.
QList<WORD> versionOf(LPCWSTR fileName)
{
    QString longForm;
    if (resolvePath(fromWide(fileName), &longForm).isEmpty())
        return {};
    return withMachine([&](MachineState &m) { return m.fileVersions.value(longForm.toLower()); });
}

DWORD getFileVersionInfoSize(LPCWSTR fileName, LPDWORD handle)
{
    if (handle)
        *handle = 0;
    if (versionOf(fileName).size() != 4) {
        SetLastError(1813);  // ERROR_RESOURCE_TYPE_NOT_FOUND
        return 0;
    }
    return DWORD(sizeof kVersionTag + sizeof(VS_FIXEDFILEINFO));
}

BOOL getFileVersionInfo(LPCWSTR fileName, DWORD, DWORD length, LPVOID data)
{
    const QList<WORD> version = versionOf(fileName);
    if (version.size() != 4 || !data || length < sizeof kVersionTag + sizeof(VS_FIXEDFILEINFO)) {
        // A file with a version but a missing or too small buffer reports the buffer error;
        // otherwise the resource is reported as not found.
        SetLastError(version.size() == 4 ? ERROR_INSUFFICIENT_BUFFER : 1813);
        return FALSE;
    }
    VS_FIXEDFILEINFO info;
    std::memset(&info, 0, sizeof info);
    info.dwSignature = 0xFEEF04BD;
    info.dwStrucVersion = 0x00010000;
    info.dwFileVersionMS = (DWORD(version[0]) << 16) | version[1];
    info.dwFileVersionLS = (DWORD(version[2]) << 16) | version[3];
    info.dwProductVersionMS = info.dwFileVersionMS;
    info.dwProductVersionLS = info.dwFileVersionLS;
    // The tag in front is how verQueryValue recognises a block filled by this function.
    std::memcpy(data, kVersionTag, sizeof kVersionTag);
    std::memcpy(static_cast<char *>(data) + sizeof kVersionTag, &info, sizeof info);
    return TRUE;
}

// Answers just the root query "\". The result points into the caller's block, past the tag, so it
// is valid only as long as that block; nothing is allocated.
BOOL verQueryValue(LPCVOID block, LPCWSTR subBlock, LPVOID *buffer, unsigned int *length)
{
    if (!block || !subBlock || !buffer || std::memcmp(block, kVersionTag, sizeof kVersionTag) != 0
        || std::wcscmp(subBlock, L"\\") != 0)
        return FALSE;
    *buffer = const_cast<char *>(static_cast<const char *>(block) + sizeof kVersionTag);
    if (length)
        *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
}

HRESULT shGetFolderPath(HWND, int folder, HANDLE, DWORD, LPWSTR path)
{
    const QString appData = withMachine([](MachineState &m) { return m.appDataFolder; });
    // The mask drops flag bits that callers may combine with the folder number.
    if ((folder & 0xff) != CSIDL_APPDATA || appData.isEmpty() || !path)
        return E_FAIL;
    // Cutting to MAX_PATH - 1 leaves room for the terminator, which copy does not write. The
    // caller's buffer must hold MAX_PATH characters.
    const std::wstring wide = appData.left(MAX_PATH - 1).toStdWString();
    wide.copy(path, wide.size());
    path[wide.size()] = L'\0';
    return S_OK;
}

// The configuration centre's feature question.
bool configSupport(const char *feature)
{
    const QString name = QString::fromUtf8(feature ? feature : "");
    win32control::recorder().record(QStringLiteral("support"), {name});
    // A feature without a configured answer counts as supported.
    return withMachine([&](MachineState &m) { return m.configCenterAnswers.value(name, true); });
}

const wchar_t *appDataPath(void *)
{
    // Keeps the text alive after the return, separately for each thread. The caller does not own
    // the pointer, and a later call on the same thread may overwrite it.
    static thread_local std::wstring answer;
    win32control::recorder().record(QStringLiteral("appDataPath"));
    const QString path = withMachine([](MachineState &m) { return m.appDataPathAnswer; });
    if (path.isEmpty())
        return nullptr;
    answer = path.toStdWString();
    return answer.c_str();
}

LONG getCurrentPackageFamilyName(unsigned int *length, LPWSTR)
{
    const auto packaging = withMachine([](MachineState &m) { return m.packaging; });
    if (packaging == win32control::Packaging::Packaged) {
        // A packaged process gets a length and the insufficient buffer error, as in the usual size
        // query; the name buffer is left untouched.
        if (length)
            *length = 32;
        return ERROR_INSUFFICIENT_BUFFER;
    }
    return APPMODEL_ERROR_NO_PACKAGE;
}

// Entering or leaving a scope has no effect beyond a "SandboxScope" record with the scope's number
// and the direction: setScope2(true) records {2, true}.
class SandboxManager : public ISandboxManager
{
public:
    void setScope0(bool enter) override { record(0, enter); }
    void setScope1(bool enter) override { record(1, enter); }
    void setScope2(bool enter) override { record(2, enter); }
    void setScope3(bool enter) override { record(3, enter); }

private:
    static void record(int kind, bool enter)
    {
        win32control::recorder().record(QStringLiteral("SandboxScope"), {kind, enter});
    }
};

ISandboxManager *getSandboxManager()
{
    // One shared instance that lives until the program ends, so callers must not delete it.
    static SandboxManager manager;
    return &manager;
}

// Erases the signature so that every export fits one return type. The caller must cast back to the
// exact type before calling.
template <class F>
FARPROC proc(F function)
{
    return reinterpret_cast<FARPROC>(function);
}

// Names are compared with regard to case. A nullptr means the module has no such export, which
// GetProcAddress turns into ERROR_PROC_NOT_FOUND.
FARPROC exportOf(Module *module, const QByteArray &name)
{
    const QByteArray m(module->name);
    if (m == "wintrust.dll" && name == "WinVerifyTrust")
        return proc(&winVerifyTrust);
    if (m == "version.dll") {
        if (name == "GetFileVersionInfoSizeW")
            return proc(&getFileVersionInfoSize);
        if (name == "GetFileVersionInfoW")
            return proc(&getFileVersionInfo);
        if (name == "VerQueryValueW")
            return proc(&verQueryValue);
    }
    if (m == "shfolder.dll" && name == "SHGetFolderPathW")
        return proc(&shGetFolderPath);
    if (m == "dunmoconfigcenter64.dll" && name == "support") {
        // The machine state can hide this export, so callers can meet a module that loads but
        // lacks the function.
        return withMachine([](MachineState &m) { return m.configCenterHasSupport; }) ? proc(&configSupport) : nullptr;
    }
    if (m == "uwpimp.dll" && name == "appDataPath")
        return proc(&appDataPath);
    if (m == "pondrel.dll" && name == "GetSandboxManager")
        return proc(&getSandboxManager);
    if (m == "kernel32.dll" && name == "GetCurrentPackageFamilyName") {
        const auto packaging = withMachine([](MachineState &m) { return m.packaging; });
        return packaging == win32control::Packaging::NoExport ? nullptr : proc(&getCurrentPackageFamilyName);
    }
    // The library pointer is filled in by GetModuleHandleW, which is also the call that gives out
    // this module's handle.
    if (m == "mralite.dll" && module->library)
        return reinterpret_cast<FARPROC>(::dlsym(module->library, name.constData()));
    return nullptr;
}

// The host's lite library stands behind "mralite.dll" while it is loaded.
void *mraliteLibrary()
{
    // RTLD_NOLOAD makes dlopen return a handle only when the library is already in the process; it
    // never loads it from here.
    return ::dlopen("libkyexhost_mralite.so", RTLD_LAZY | RTLD_NOLOAD);
}
} // namespace

HMODULE LoadLibraryW(LPCWSTR fileName)
{
    const QString path = fromWide(fileName);
    win32control::recorder().record(QStringLiteral("LoadLibraryW"), {path});
    QString normal = path;
    normal.replace(QLatin1Char('/'), QLatin1Char('\\'));
    Module *module = moduleNamed(normal.section(QLatin1Char('\\'), -1));
    if (!module || !isLoadable(module)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    QStringList candidates;
    if (normal.contains(QLatin1Char('\\'))) {
        // A name with a folder is looked up at that place alone; a bare name is tried beside the
        // executable first and then in the system directory.
        candidates << path;
    } else {
        WCHAR exe[MAX_PATH];
        const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
        // A result of MAX_PATH would mean a truncated path, so the executable's folder is then
        // left out.
        if (n > 0 && n < MAX_PATH)
            candidates << fromWide(exe).section(QLatin1Char('\\'), 0, -2) + QLatin1Char('\\') + path;
        candidates << win32control::systemDirectory() + QLatin1Char('\\') + path;
    }
    for (const QString &candidate : candidates) {
        const QString linux = resolvePath(candidate);
        // The file must exist for the load to succeed, but its content is never read: the
        // functions come from exportOf.
        if (!linux.isEmpty() && QFileInfo(linux).isFile()) {
            QMutexLocker lock(&moduleMutex());
            // Repeated loads return the same handle and only raise the count, so each needs its
            // own FreeLibrary.
            ++module->loads;
            return reinterpret_cast<HMODULE>(module);
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

HMODULE GetModuleHandleW(LPCWSTR moduleName)
{
    if (!moduleName)
        return nullptr;
    Module *module = moduleNamed(fromWide(moduleName));
    if (!module) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    QMutexLocker lock(&moduleMutex());
    // The count stays as it is, so a handle obtained here must not be passed to FreeLibrary: that
    // would use up a load made by someone else.
    bool loaded = module->loads > 0;
    if (!std::strcmp(module->name, "kernel32.dll")) {
        loaded = true;
    } else if (!std::strcmp(module->name, "mralite.dll")) {
        // Looked up again on each call until the library is present, then kept.
        if (!module->library)
            module->library = mraliteLibrary();
        loaded = module->library != nullptr;
    } else if (!std::strcmp(module->name, "pondrel.dll")) {
        loaded = withMachine([](MachineState &m) { return m.pondrelLoaded; });
    }
    if (!loaded) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(module);
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR name)
{
    Module *module = moduleOf(handle);
    if (!module || !name) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    FARPROC address = exportOf(module, QByteArray(name));
    if (!address)
        SetLastError(ERROR_PROC_NOT_FOUND);
    return address;
}

BOOL FreeLibrary(HMODULE handle)
{
    Module *module = moduleOf(handle);
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    win32control::recorder().record(QStringLiteral("FreeLibrary"), {QString::fromLatin1(module->name)});
    QMutexLocker lock(&moduleMutex());
    // The count stops at zero, and a surplus call still returns TRUE. The handle remains a valid
    // table address after the last release, so GetProcAddress goes on accepting it.
    if (module->loads > 0)
        --module->loads;
    return TRUE;
}
