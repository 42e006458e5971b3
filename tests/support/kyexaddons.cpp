#include "kyexaddons.h"

#include "mralite/kpluginmanagercontrol.h"
#include "win32/win32control.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kyexaddons {
QString makerName()
{
    return QStringLiteral("Bremolta Office Software Corporation Ltd");
}

QString placeAddOn(const QString &libraryFile, const QString &folder, Signer signer)
{
    if (libraryFile.isEmpty() || !QDir().mkpath(folder))
        return QString();
    const QString placed = QDir(folder).filePath(QFileInfo(libraryFile).fileName());
    QFile::remove(placed);
    QFile::remove(placed + QStringLiteral(".p7s"));
    if (!QFile::link(libraryFile, placed))
        return QString();
    win32control::setRegistryString(QStringLiteral("HKLM"), 64, QStringLiteral("SOFTWARE\\Bremolta\\Office\\6.0\\Common"),
                                    QStringLiteral("TrustedSigner1"), makerName());
    win32control::installSystemModules();
    const win32control::SigningIdentity root = win32control::makeRootAuthority(QStringLiteral("Add-on Root"));
    if (signer == Signer::None)
        return placed;
    const win32control::SigningIdentity identity =
        win32control::makeCodeSigner(root, signer == Signer::Maker ? makerName() : QStringLiteral("Someone Else Ltd"));
    return win32control::signFile(win32control::windowsPath(placed), identity) ? placed : QString();
}

bool installCloudFileDialog(const QString &libraryFile, const QString &folder)
{
    if (placeAddOn(libraryFile, folder).isEmpty())
        return false;
    kyexhost::plugins::installPlugin(QStringLiteral("kcloudfiledialog"), folder);
    return true;
}
} // namespace kyexaddons
