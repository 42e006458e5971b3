#include "vrx/kapptranslators.h"
#include "vrx/kstandinreset.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QMultiMap>
#include <QMutex>
#include <QMutexLocker>
#include <QTranslator>

namespace {
struct Record
{
    QMutex mutex;
    QList<vrx::apptranslators::InstallCall> calls;
    QStringList installed;
    QStringList uninstalled;
    QMultiMap<QString, QTranslator *> byFolder;
};

Record &record()
{
    static Record r;
    return r;
}

const bool g_resetRegistered = [] {
    vrx::standin::addResetHook([] { vrx::apptranslators::reset(); });
    return true;
}();
} // namespace

namespace vrx {
KAppTranslators::KAppTranslators() = default;
KAppTranslators::~KAppTranslators() = default;

bool KAppTranslators::installPluginTranslation(const QString &pluginName, const QStringList &files, const void *module)
{
    {
        QMutexLocker lock(&record().mutex);
        record().calls.append({pluginName, files, module});
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || pluginName.isEmpty())
        return false;
    const QString folder = QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("translations/") + pluginName);
    for (const QString &file : files) {
        auto *translator = new QTranslator(app);
        if (translator->load(QLocale(), file, QStringLiteral("_"), folder))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
    return true;
}

bool KAppTranslators::installTranslation(const QString &folder, const QStringList &files)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    QMutexLocker lock(&record().mutex);
    record().installed << folder;
    for (const QString &file : files) {
        auto *translator = new QTranslator(app);
        if (translator->load(file, folder)) {
            QCoreApplication::installTranslator(translator);
            record().byFolder.insert(folder, translator);
        } else {
            delete translator;
        }
    }
    return true;
}

void KAppTranslators::uninstallTranslation(const QString &folder)
{
    QMutexLocker lock(&record().mutex);
    record().installed.removeAll(folder);
    record().uninstalled << folder;
    for (QTranslator *t : record().byFolder.values(folder)) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    record().byFolder.remove(folder);
}

namespace apptranslators {
QStringList installedFolders()
{
    QMutexLocker lock(&record().mutex);
    return record().installed;
}

QStringList uninstalledFolders()
{
    QMutexLocker lock(&record().mutex);
    return record().uninstalled;
}

QList<InstallCall> installCalls()
{
    QMutexLocker lock(&record().mutex);
    return record().calls;
}

void reset()
{
    QMutexLocker lock(&record().mutex);
    record().calls.clear();
    record().installed.clear();
    record().uninstalled.clear();
}
} // namespace apptranslators
} // namespace vrx
