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
bool unzipAll(const QString &zipPath, const QString &targetFolder, QStringList &names);

// Extracts the archive's current entry into targetFolder and sets entryName
// to its name (UTF-8) on success. Returns a minizip status, UNZ_OK for
// success. An entry whose name is absolute or leads out of targetFolder is
// refused with UNZ_PARAMERROR and nothing is written for it; a file entry
// that fails (read error, or bytes whose CRC-32 is not the entry's) leaves no
// file behind and keeps an existing file of that name as it was.
int extractCurrentEntry(unzFile archive, const QDir &targetFolder, QString &entryName);
