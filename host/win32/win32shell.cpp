#include "win32/win32shell.h"
#include "win32/win32registry.h"
#include "win32/win32state_p.h"
#include "win32/win32system.h"

#include <QProcess>
#include <QRegularExpression>

#include <cwchar>

using namespace win32standin;

namespace {
// The scheme of a URL text ("https" of "https://a"); empty when it has none.
// One letter before ":" is a drive, not a scheme.
QString urlScheme(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]+):"));
    const QRegularExpressionMatch match = scheme.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString handlerOf(const QString &extensionOrScheme, const QString &verb)
{
    HKEY key = nullptr;
    const std::wstring path =
        (extensionOrScheme + QStringLiteral("\\shell\\") + verb + QStringLiteral("\\command")).toStdWString();
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return QString();
    WCHAR buffer[1024];
    DWORD size = sizeof buffer;
    DWORD type = 0;
    const LSTATUS rc = RegQueryValueExW(key, L"", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && type == REG_SZ ? QString::fromWCharArray(buffer) : QString();
}

QStringList splitParameters(const QString &parameters)
{
    return QProcess::splitCommand(parameters);
}
} // namespace

BOOL ShellExecuteExW(SHELLEXECUTEINFOW *info)
{
    if (!info || info->cbSize != sizeof(SHELLEXECUTEINFOW) || !info->lpFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const QString verb = info->lpVerb && *info->lpVerb ? fromWide(info->lpVerb) : QStringLiteral("open");
    const QString file = fromWide(info->lpFile);
    const QString parameters = fromWide(info->lpParameters);
    QString program;
    QStringList arguments;
    DWORD error = ERROR_SUCCESS;
    const QString scheme = urlScheme(file);
    if (!scheme.isEmpty()) {
        program = resolvePath(handlerOf(scheme, verb));
        arguments << file;
        if (program.isEmpty())
            error = ERROR_NO_ASSOCIATION;
    } else {
        const QString target = resolvePath(file);
        const QString extension = fromWide(PathFindExtensionW(info->lpFile));
        if (target.isEmpty()) {
            error = ERROR_FILE_NOT_FOUND;
        } else if (extension.compare(QLatin1String(".exe"), Qt::CaseInsensitive) == 0) {
            program = target;
            arguments = splitParameters(parameters);
        } else {
            program = resolvePath(handlerOf(extension, verb));
            arguments << file;
            if (program.isEmpty())
                error = ERROR_NO_ASSOCIATION;
        }
    }
    if (error == ERROR_SUCCESS && win32control::recorder().shouldFail(QStringLiteral("ShellExecuteExW")))
        error = ERROR_ACCESS_DENIED;
    bool started = false;
    if (error == ERROR_SUCCESS) {
        const QString directory = info->lpDirectory ? resolvePath(fromWide(info->lpDirectory)) : QString();
        started = QProcess::startDetached(program, arguments, directory);
        if (!started)
            error = ERROR_BAD_FORMAT;
    }
    win32control::recorder().record(QStringLiteral("ShellExecuteExW"),
                                    {verb, file, info->lpParameters ? QVariant(parameters) : QVariant(), program,
                                     arguments, started});
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(started ? 42 : error));
    if (!started) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL PathFileExistsW(LPCWSTR path)
{
    return path && !resolvePath(fromWide(path)).isEmpty() ? TRUE : FALSE;
}

BOOL PathCanonicalizeW(LPWSTR destination, LPCWSTR source)
{
    if (!destination || !source) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const QString text = fromWide(source);
    QString prefix;
    QString rest = text;
    if (text.size() >= 2 && text[1] == QLatin1Char(':')) {
        prefix = text.left(2);
        rest = text.mid(2);
    }
    if (rest.startsWith(QLatin1String("\\\\"))) {
        prefix += QStringLiteral("\\\\");
        rest = rest.mid(2);
    } else if (rest.startsWith(QLatin1Char('\\'))) {
        prefix += QLatin1Char('\\');
        rest = rest.mid(1);
    }
    QStringList out;
    const QStringList parts = rest.split(QLatin1Char('\\'));
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part == QLatin1String(".")) {
            if (i == parts.size() - 1)
                out.append(QString());
            continue;
        }
        if (part == QLatin1String("..")) {
            if (!out.isEmpty())
                out.removeLast();
            if (i == parts.size() - 1)
                out.append(QString());
            continue;
        }
        out.append(part);
    }
    QString result = prefix + out.join(QLatin1Char('\\'));
    if (result.isEmpty())
        result = QStringLiteral("\\");
    const std::wstring wide = result.toStdWString();
    if (wide.size() >= MAX_PATH) {
        destination[0] = L'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    wide.copy(destination, wide.size());
    destination[wide.size()] = L'\0';
    return TRUE;
}

void PathUnquoteSpacesW(LPWSTR path)
{
    if (!path)
        return;
    const size_t length = std::wcslen(path);
    if (length >= 2 && path[0] == L'"' && path[length - 1] == L'"') {
        std::wmemmove(path, path + 1, length - 2);
        path[length - 2] = L'\0';
    }
}

LPWSTR PathFindExtensionW(LPCWSTR path)
{
    if (!path)
        return nullptr;
    LPCWSTR dot = nullptr;
    LPCWSTR p = path;
    for (; *p; ++p) {
        if (*p == L'\\' || *p == L' ')
            dot = nullptr;
        else if (*p == L'.')
            dot = p;
    }
    return const_cast<LPWSTR>(dot ? dot : p);
}

BOOL PathIsPrefixW(LPCWSTR prefix, LPCWSTR path)
{
    if (!prefix || !path || !*prefix)
        return FALSE;
    const QString a = fromWide(prefix);
    const QString b = fromWide(path);
    const bool aRooted = a.startsWith(QLatin1Char('\\')) || (a.size() >= 2 && a[1] == QLatin1Char(':'));
    const bool bRooted = b.startsWith(QLatin1Char('\\')) || (b.size() >= 2 && b[1] == QLatin1Char(':'));
    if (aRooted != bRooted)
        return FALSE;
    const QStringList pa = a.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    const QStringList pb = b.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (pa.size() > pb.size())
        return FALSE;
    for (int i = 0; i < pa.size(); ++i) {
        if (pa.at(i).compare(pb.at(i), Qt::CaseInsensitive) != 0)
            return FALSE;
    }
    return TRUE;
}

BOOL PathIsRelativeW(LPCWSTR path)
{
    if (!path || !*path)
        return TRUE;
    return path[0] == L'\\' || (path[1] == L':') ? FALSE : TRUE;
}

BOOL PathIsURLW(LPCWSTR path)
{
    return path && !urlScheme(fromWide(path)).isEmpty() ? TRUE : FALSE;
}

BOOL UrlIsOpaqueW(LPCWSTR url)
{
    if (!url)
        return FALSE;
    const QString text = fromWide(url);
    const QString scheme = urlScheme(text);
    if (scheme.isEmpty())
        return FALSE;
    return text.mid(scheme.size() + 1).startsWith(QLatin1Char('/')) ? FALSE : TRUE;
}

BOOL UrlIsW(LPCWSTR url, URLIS kind)
{
    if (!url)
        return FALSE;
    switch (kind) {
    case URLIS_URL: return PathIsURLW(url);
    case URLIS_OPAQUE: return UrlIsOpaqueW(url);
    case URLIS_FILEURL:
        return urlScheme(fromWide(url)).compare(QLatin1String("file"), Qt::CaseInsensitive) == 0 ? TRUE : FALSE;
    default: return FALSE;
    }
}
