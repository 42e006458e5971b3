#include "support/kyexfileattributes.h"

#include "win32/win32files.h"

#include <QDir>

#include <string>

bool setFileHidden(const QString &path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    return SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_HIDDEN) != FALSE;
}
