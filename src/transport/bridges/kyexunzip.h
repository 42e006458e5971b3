#pragma once
// Unpacking downloaded zip archives (font packages and the like) into a folder.
#include <QDir>
#include <QString>
#include <QStringList>

#include <unzip.h>

// Extracts every entry of the archive at zipPath into targetFolder, in
// archive order, appending the name of each extracted file to names (folder
// entries create nothing and add no name). Stops at the first entry that
// fails; the files before it stay. True when every entry was extracted.
// With maxTotalBytes (not negative) the entries may hold that many bytes
// together: the entry that would go over is refused like a damaged one.
bool unzipAll(const QString &zipPath, const QString &targetFolder, QStringList &names, qint64 maxTotalBytes = -1);

// Extracts the archive's current entry into targetFolder and sets entryName
// to its name (UTF-8) on success. Returns a minizip status, UNZ_OK for
// success. An entry whose name is absolute or leads out of targetFolder is
// refused with UNZ_PARAMERROR and nothing is written for it; a file entry
// that fails (read error, or bytes whose CRC-32 is not the entry's) leaves no
// file behind and keeps an existing file of that name as it was. An entry
// of more than maxBytes bytes (when not negative), by its recorded size or
// by what it gives, is refused with UNZ_BADZIPFILE and leaves nothing.
int extractCurrentEntry(unzFile archive, const QDir &targetFolder, QString &entryName, qint64 maxBytes = -1);
