#include "panels/hostui/kyexcfdinputboxfactory.h"
#include "support/system/kyexlibrarytrust.h"

#include "kcloudfiledialog/kcfdinputboxbase.h"
#include "mralite/kpluginmanager.h"
#include "vrx/kdirs.h"
#include "vrx/klibraries.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {
const char kPluginName[] = "kcloudfiledialog";

QString cloudFileDialogLocation()
{
    const QString plugin = QLatin1String(kPluginName);
    const QString name = vrx::getLibFileName(plugin);
    if (name.isEmpty())
        return QString();
    QString dir;
    if (KPluginConfig *config = KPluginConfig::instance())
        dir = QDir::toNativeSeparators(config->getPluginPath(plugin));
    if (dir.isEmpty()) {
        if (KPluginManager *manager = KPluginManager::getInstance())
            dir = QDir::toNativeSeparators(manager->getPluginPath(plugin));
    }
    if (dir.isEmpty())
        return QString();
    // An add-on configured inside the suite's own folders is the one shipped
    // with the frameworks when those live elsewhere.
    const QString frameworks = vrx::dirs::frameworks();
    const QString root = vrx::dirs::officeInstallRoot();
    if (dir.startsWith(root, Qt::CaseSensitive) && !frameworks.startsWith(root, Qt::CaseSensitive))
        dir = QDir::toNativeSeparators(QStringLiteral("%1/addons/%2").arg(frameworks, plugin));
    const QString file = dir + QDir::separator() + name;
    return QFileInfo::exists(file) ? file : QString();
}
} // namespace

KCfdInputBoxBase *cfdInputBoxProxyFactory()
{
    static const QString location = cloudFileDialogLocation();
    if (location.isEmpty())
        return nullptr;
    static QLibrary library(location);
    // The folder comes from configuration: only a library the safe launch
    // trusts is mapped into the process.
    if (!library.isLoaded() && (!kyexlibrarytrust::isTrustedLibrary(location) || !library.load()))
        return nullptr;
    auto create = reinterpret_cast<CreateCfdInputBoxProxyFn>(library.resolve("CreateCfdInputBoxProxy"));
    return create ? create() : nullptr;
}
