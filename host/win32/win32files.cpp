/*
 * Translates Windows paths to Linux ones and serves the file calls from the result. Each call that
 * takes a name goes through resolvePath, which first tidies the path as text and then lets
 * findEntry match one component at a time against the disk. CreateFileW puts the opened file
 * behind a handle, and ReadFile looks it up there again. Attributes are not written to disk: the
 * two attribute calls share one hash, keyed by resolved Linux path, so different spellings of a
 * name reach the same entry.
 */
#include "win32/win32files.h"
#include "win32/win32state_p.h"
#include "win32/win32system.h"

#include "win32/win32control.h"

#include "vrx/kstandinreset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace win32standin;

namespace {
struct FileObject : Object
{
    QFile file;
};

bool isShortName(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1);
    // An empty base rules out dot files, as ".bashrc" splits into "" and "bashrc"; "a.b.c" fails
    // because its base "a.b" still holds a dot. Lower case passes, so "notes.txt" gets no alias.
    if (base.isEmpty() || base.size() > 8 || ext.size() > 3 || base.contains(QLatin1Char('.')))
        return false;
    for (const QChar c : name) {
        if (c.unicode() > 0x7e || c == QLatin1Char(' ') || QStringLiteral("+,;=[]").contains(c))
            return false;
    }
    return true;
}

QString shortPart(QString text, int length)
{
    // Spaces and dots go before the cut, so they use up none of the length: "my file.v2" cut to 6
    // gives "MYFILE".
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('.'));
    QString out;
    for (const QChar c : text) {
        if (out.size() == length)
            break;
        out += (c.unicode() > 0x7e || QStringLiteral("+,;=[]").contains(c)) ? QLatin1Char('_') : c.toUpper();
    }
    return out;
}

// The 8.3 alias of every entry that is not an 8.3 name, numbered in name order.
QHash<QString, QString> shortAliases(const QStringList &entries)
{
    QHash<QString, QString> aliases;
    QHash<QString, int> counts;
    for (const QString &name : entries) {
        if (isShortName(name))
            continue;
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        // A dot at index 0 starts no extension, so ".bashrc" becomes "BASHRC~1".
        const QString stem = shortPart(dot <= 0 ? name : name.left(dot), 6);
        const QString ext = dot <= 0 ? QString() : shortPart(name.mid(dot + 1), 3);
        const QString key = stem + QLatin1Char('.') + ext;
        // Each pair of stem and extension counts on its own: "Program Files" and "Program Files
        // (x86)" become "PROGRA~1" and "PROGRA~2". A new entry that sorts earlier can shift these
        // numbers.
        const int n = ++counts[key];
        aliases.insert(name, stem + QLatin1Char('~') + QString::number(n)
                                 + (ext.isEmpty() ? QString() : QLatin1Char('.') + ext));
    }
    return aliases;
}

QString findEntry(const QString &folder, const QString &part)
{
    // The exact spelling goes first because Linux can hold both "Data" and "data" in one folder.
    if (QFileInfo::exists(folder + part))
        return part;
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : entries) {
        if (name.compare(part, Qt::CaseInsensitive) == 0)
            return name;
    }
    // Real names were tried above, so an entry actually called "PROGRA~1" wins over an alias of
    // that form.
    const QHash<QString, QString> aliases = shortAliases(entries);
    for (auto it = aliases.begin(); it != aliases.end(); ++it) {
        if (it.value().compare(part, Qt::CaseInsensitive) == 0)
            return it.key();
    }
    return QString();
}
} // namespace

namespace win32standin {
// Returns an empty string, and leaves longForm empty, when the path cannot be resolved. With
// /data/a on disk, "c:\DATA\x\..\a" gives "/data/a" and the long form "C:\data\a".
QString resolvePath(const QString &windowsPath, QString *longForm)
{
    if (longForm)
        longForm->clear();
    QString path = windowsPath;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (path.isEmpty() || path.startsWith(QLatin1String("\\\\")))
        return QString();
    if (path.size() >= 2 && path[1] == QLatin1Char(':')) {
        // Another drive fails, and so does a drive-relative path such as "C:a".
        if (path[0].toUpper() != QLatin1Char('C') || (path.size() > 2 && path[2] != QLatin1Char('\\')))
            return QString();
        path = path.mid(2);
        if (path.isEmpty())
            path = QStringLiteral("\\");
    }
    const bool rooted = path.startsWith(QLatin1Char('\\'));
    QStringList parts;
    if (!rooted)
        parts = QDir::currentPath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        // This works on the text before any disk lookup, so the folder being cancelled need not
        // exist; at the root ".." has no effect.
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    QString linux = QStringLiteral("/");
    QStringList names;
    for (const QString &part : parts) {
        const QString name = findEntry(linux, part);
        if (name.isEmpty())
            return QString();
        names.append(name);
        linux += name + QLatin1Char('/');
    }
    // Drops the slash left by the loop, but keeps a lone "/" for the root.
    if (linux.size() > 1)
        linux.chop(1);
    if (longForm) {
        if (rooted)
            *longForm = QStringLiteral("C:\\") + names.join(QLatin1Char('\\'));
        else
            *longForm = windowsPath;
    }
    return linux;
}
} // namespace win32standin

HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD, SECURITY_ATTRIBUTES *, DWORD creation, DWORD,
                   HANDLE)
{
    const QString linux = resolvePath(fromWide(fileName));
    if (linux.isEmpty() || creation != OPEN_EXISTING) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto object = std::make_shared<FileObject>();
    object->file.setFileName(linux);
    const QIODevice::OpenMode mode = (access & GENERIC_WRITE) ? QIODevice::ReadWrite : QIODevice::ReadOnly;
    // The isFile test turns folders away before the open; they report access denied, not a missing
    // file.
    if (!QFileInfo(linux).isFile() || !object->file.open(mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return addHandle(object);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, OVERLAPPED *)
{
    auto object = handleAs<FileObject>(file);
    if (!object || !buffer) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // At the end of the file this yields 0, so the caller sees TRUE with a count of zero; a
    // negative result is an error.
    const qint64 n = object->file.read(static_cast<char *>(buffer), toRead);
    if (n < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (read)
        *read = DWORD(n);
    return TRUE;
}

DWORD GetLongPathNameW(LPCWSTR shortPath, LPWSTR longPath, DWORD size)
{
    QString longForm;
    if (resolvePath(fromWide(shortPath), &longForm).isEmpty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    return copyOut(longForm, longPath, size);
}

namespace {
// Attributes set on Linux paths, put back before every test.
QHash<QString, DWORD> &setAttributes()
{
    static QHash<QString, DWORD> attributes;
    // The static initializer registers the hook once, on the first call, however often the hash is
    // fetched.
    static const bool hooked = [] {
        vrx::standin::addResetHook([] { attributes.clear(); });
        return true;
    }();
    Q_UNUSED(hooked)
    return attributes;
}
} // namespace

DWORD GetFileAttributesW(LPCWSTR fileName)
{
    const QString linux = resolvePath(fromWide(fileName));
    if (linux.isEmpty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    const DWORD kept = setAttributes().value(linux, 0);
    if (QFileInfo(linux).isDir())
        return FILE_ATTRIBUTE_DIRECTORY | kept;
    // Zero means nothing was kept, so a plain file reports 0x80, a hidden one 0x2 and a hidden
    // folder 0x12.
    return kept ? kept : FILE_ATTRIBUTE_NORMAL;
}

BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes)
{
    const QString path = fromWide(fileName);
    // Recorded before the path is checked, so failed calls show up as well.
    win32control::recorder().record(QStringLiteral("SetFileAttributesW"), {path, int(attributes)});
    const QString linux = resolvePath(path);
    if (linux.isEmpty() || win32control::recorder().shouldFail(QStringLiteral("SetFileAttributesW"))) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // Setting FILE_ATTRIBUTE_NORMAL stores 0 here, which is how the hidden mark is removed.
    setAttributes().insert(linux, attributes & FILE_ATTRIBUTE_HIDDEN);
    return TRUE;
}
