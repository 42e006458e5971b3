/*
 * Tests and creates folders by what the file system reports about them. ownSubFolder walks down
 * from a base one level at a time and passes each level through isOwnFolder before it goes on,
 * while liesInsideFolder compares path text alone.
 */
#include "support/system/kyexfileattributes.h"

#include "win32/win32files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

bool setFileHidden(const QString &path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    return SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_HIDDEN) != FALSE;
}

bool liesInsideFolder(const QString &path, const QString &folder, PathForm form)
{
    const bool resolved = form == PathForm::Resolved;
    const QString inner = resolved ? QFileInfo(path).canonicalFilePath() : QDir::cleanPath(path);
    const QString outer = resolved ? QFileInfo(folder).canonicalFilePath() : QDir::cleanPath(folder);
    // The added "/" keeps siblings out: "/a/bc" starts with "/a/b" but not with "/a/b/".
    // canonicalFilePath is empty for a path that does not exist, which gives false here.
    return !inner.isEmpty() && !outer.isEmpty() && inner.startsWith(outer + QLatin1Char('/'));
}

bool isOwnFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    struct stat info {};
    // lstat: a link is judged as the link, never as what it points to.
    if (::lstat(QFile::encodeName(QDir::cleanPath(path)).constData(), &info) != 0)
        return false;
    // A folder that group or others may write is no folder of the user's own:
    // anyone could plant links in it.
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString ownSubFolder(const QString &base, const QString &relative)
{
    QString folder = QDir::cleanPath(base);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    for (const QString &level : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (level == QLatin1String(".") || level == QLatin1String(".."))
            return QString();
        folder += QLatin1Char('/') + level;
        const QByteArray native = QFile::encodeName(folder);
        struct stat info {};
        // An existing entry, even a link or a file, skips mkdir and is left for isOwnFolder to
        // judge. Mode 0700 sets no write bit for group or others, so a new level meets that rule.
        if (::lstat(native.constData(), &info) != 0 && ::mkdir(native.constData(), 0700) != 0)
            return QString();
        if (!isOwnFolder(folder))
            return QString();
    }
    return folder + QLatin1Char('/');
}
