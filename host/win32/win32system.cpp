#include "win32/win32system.h"
#include "win32/win32state_p.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

extern char **environ;

using namespace win32standin;

namespace {
thread_local DWORD t_lastError = 0;

QMutex &environmentMutex()
{
    static QMutex m;
    return m;
}

// A variable of the environment by name: the exact name first, then any
// spelling (names do not differ by case on Windows). Null when missing.
const char *findVariable(const QByteArray &name)
{
    if (const char *value = std::getenv(name.constData()))
        return value;
    for (char **entry = environ; entry && *entry; ++entry) {
        const char *eq = std::strchr(*entry, '=');
        if (eq && qstrnicmp(*entry, name.constData(), uint(eq - *entry)) == 0 && int(eq - *entry) == name.size())
            return eq + 1;
    }
    return nullptr;
}
} // namespace

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

BOOL CloseHandle(HANDLE handle)
{
    if (handle == GetCurrentProcess() || handle == GetCurrentThread())
        return TRUE;
    if (!removeHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size)
{
    QMutexLocker lock(&environmentMutex());
    const char *value = name ? findVariable(fromWide(name).toUtf8()) : nullptr;
    if (!value) {
        SetLastError(203);  // ERROR_ENVVAR_NOT_FOUND
        return 0;
    }
    return copyOut(QString::fromUtf8(value), buffer, size);
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    QMutexLocker lock(&environmentMutex());
    const QByteArray key = fromWide(name).toUtf8();
    const int rc = value ? ::setenv(key.constData(), fromWide(value).toUtf8().constData(), 1)
                         : ::unsetenv(key.constData());
    return rc == 0 ? TRUE : FALSE;
}

DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size)
{
    if (!source) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const QString text = fromWide(source);
    QString out;
    {
        QMutexLocker lock(&environmentMutex());
        int i = 0;
        while (i < text.size()) {
            const int start = text.indexOf(QLatin1Char('%'), i);
            const int end = start < 0 ? -1 : text.indexOf(QLatin1Char('%'), start + 1);
            if (end < 0) {
                out += text.mid(i);
                break;
            }
            out += text.mid(i, start - i);
            const QString name = text.mid(start + 1, end - start - 1);
            const char *value = name.isEmpty() ? nullptr : findVariable(name.toUtf8());
            if (value) {
                out += QString::fromUtf8(value);
                i = end + 1;
            } else {
                out += text.mid(start, end - start);  // the second % may open the next name
                i = end;
            }
        }
    }
    const std::wstring wide = out.toStdWString();
    const DWORD needed = DWORD(wide.size()) + 1;
    if (destination && size >= needed) {
        wide.copy(destination, wide.size());
        destination[wide.size()] = L'\0';
    }
    return needed;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
    if (module) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    QString path = withMachine([](MachineState &m) { return m.processPath; });
    if (path.isEmpty()) {
        const QString real = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                          : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        path = win32control::windowsPath(real);
    }
    const std::wstring wide = path.toStdWString();
    if (!fileName || size == 0)
        return 0;
    if (wide.size() >= size) {
        wide.copy(fileName, size - 1);
        fileName[size - 1] = L'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    wide.copy(fileName, wide.size());
    fileName[wide.size()] = L'\0';
    return DWORD(wide.size());
}

DWORD GetSystemDirectoryW(LPWSTR buffer, DWORD size)
{
    return copyOut(win32control::systemDirectory(), buffer, size);
}

DWORD GetCurrentProcessId()
{
    return DWORD(::getpid());
}

HANDLE GetCurrentProcess()
{
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}

HANDLE GetCurrentThread()
{
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}

namespace {
int conditionShift(DWORD type)
{
    switch (type) {
    case VER_MINORVERSION: return 0;
    case VER_MAJORVERSION: return 3;
    case VER_BUILDNUMBER: return 6;
    case VER_PLATFORMID: return 9;
    case VER_SERVICEPACKMINOR: return 12;
    case VER_SERVICEPACKMAJOR: return 15;
    default: return -1;
    }
}
} // namespace

DWORDLONG VerSetConditionMask(DWORDLONG conditionMask, DWORD typeMask, BYTE condition)
{
    for (DWORD bit = 1; bit <= VER_SERVICEPACKMAJOR; bit <<= 1) {
        const int shift = conditionShift(typeMask & bit);
        if (shift >= 0)
            conditionMask = (conditionMask & ~(DWORDLONG(7) << shift)) | (DWORDLONG(condition & 7) << shift);
    }
    return conditionMask;
}

BOOL VerifyVersionInfoW(OSVERSIONINFOEXW *info, DWORD typeMask, DWORDLONG conditionMask)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD major, minor;
    WORD servicePack;
    {
        MachineState &m = machine();
        QMutexLocker lock(&m.mutex);
        major = m.osMajor;
        minor = m.osMinor;
        servicePack = m.osServicePack;
    }
    // Major, minor and service pack compare as one number, in that order.
    qint64 system = 0, wanted = 0;
    int condition = 0;
    const struct { DWORD type; qint64 have, want; } fields[] = {
        {VER_MAJORVERSION, major, info->dwMajorVersion},
        {VER_MINORVERSION, minor, info->dwMinorVersion},
        {VER_SERVICEPACKMAJOR, servicePack, info->wServicePackMajor}};
    for (const auto &f : fields) {
        system = system * 65536 + ((typeMask & f.type) ? f.have : 0);
        wanted = wanted * 65536 + ((typeMask & f.type) ? f.want : 0);
        if ((typeMask & f.type) && !condition)
            condition = int((conditionMask >> conditionShift(f.type)) & 7);
    }
    bool ok = false;
    switch (condition) {
    case VER_EQUAL: ok = system == wanted; break;
    case VER_GREATER: ok = system > wanted; break;
    case VER_GREATER_EQUAL: ok = system >= wanted; break;
    case VER_LESS: ok = system < wanted; break;
    case VER_LESS_EQUAL: ok = system <= wanted; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
    if (!ok)
        SetLastError(1150);  // ERROR_OLD_WIN_VERSION
    return ok ? TRUE : FALSE;
}

int MultiByteToWideChar(DWORD, DWORD, LPCSTR text, int length, LPWSTR wide, int wideLength)
{
    if (!text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const QByteArray bytes = length < 0 ? QByteArray(text, int(std::strlen(text)) + 1) : QByteArray(text, length);
    const std::wstring out = QString::fromUtf8(bytes).toStdWString();
    if (wideLength == 0)
        return int(out.size());
    if (int(out.size()) > wideLength) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    out.copy(wide, out.size());
    return int(out.size());
}

int WideCharToMultiByte(DWORD, DWORD, LPCWSTR wide, int wideLength, LPSTR text, int length, LPCSTR,
                        BOOL *usedDefaultChar)
{
    if (!wide) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (usedDefaultChar)
        *usedDefaultChar = FALSE;
    const QString in = wideLength < 0 ? QString::fromWCharArray(wide) + QChar(0) : QString::fromWCharArray(wide, wideLength);
    const QByteArray out = in.toUtf8();
    if (length == 0)
        return out.size();
    if (out.size() > length) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(text, out.constData(), size_t(out.size()));
    return out.size();
}
