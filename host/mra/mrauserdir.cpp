/*
 * Resolves the user folder from a set value, then the environment, then the platform's data
 * location, and copies it out as zero-terminated UTF-16. A mutex guards the set value, which
 * setter and reader share.
 */
#include "mra/mrauserdir.h"
#include "mra/mrauserdircontrol.h"

#include <QMutex>
#include <QStandardPaths>

namespace {
QMutex &dirMutex()
{
    static QMutex m;
    return m;
}
QString &dirValue()
{
    static QString value;
    return value;
}
} // namespace

namespace mra {
namespace userdir {
void setUserDir(const QString &folder)
{
    QMutexLocker lock(&dirMutex());
    dirValue() = folder;
}

QString userDir()
{
    QMutexLocker lock(&dirMutex());
    // Setting an empty folder therefore brings the fallbacks back.
    if (!dirValue().isEmpty())
        return dirValue();
    const QString env = qEnvironmentVariable("KYEX_HOST_USER_DIR");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kyexhost/user");
}
} // namespace userdir
} // namespace mra

extern "C" HRESULT _mra_GetUserDirInfo(int kind, int flags, char16_t *buffer, int bufferSize)
{
    Q_UNUSED(flags);
    if (!buffer || bufferSize <= 0 || kind != 1)
        return E_INVALIDARG;
    const QString folder = mra::userdir::userDir();
    // The terminating zero needs a slot too: a folder of 10 characters fits a bufferSize of 11,
    // while 10 fails with the buffer untouched.
    if (folder.size() + 1 > bufferSize)
        return E_FAIL;
    for (int i = 0; i < folder.size(); ++i)
        buffer[i] = static_cast<char16_t>(folder.at(i).unicode());
    buffer[folder.size()] = 0;
    return S_OK;
}
